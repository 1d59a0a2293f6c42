#pragma once
// What the instrument measures: a flow sensor whose counts go through the selected gas table's
// calibration curve, a temperature input (ADC1) and a pressure input (ADC3) whose counts go
// through the calibration coefficients in memory. Every setting is taken from memory when a
// reading is made, so calibration writes show in the next reading.
//
// With noise on, the process also wanders slowly around its set values (a drift of a minute or
// more per swing), so a monitor shows movement and limits set near a reading are crossed and
// cleared again. The drift starts at zero and depends only on the seed and the time given.

#include "sim/memory.h"

#include <QtGlobal>
#include <random>

namespace nxf::sim {

struct ProcessConditions {
    double flowPercent = 50.0; // true flow through the meter, % of the sensor's span
    double temperatureC = 22.0;
    double pressurePsia = 14.72;
};

class Sensors {
public:
    Sensors(const Memory& memory, const ProcessConditions& process, bool noise, quint32 seed);

    // A reading with its quick noise (when noise is on), or without it. The slow drift is in both.
    enum class Noise { Off, On };

    // Milliseconds since the instrument started; the drift follows it.
    void setElapsedMs(qint64 ms) { elapsedMs_ = ms; }
    const ProcessConditions& process() const { return process_; }
    void setProcess(const ProcessConditions& process) { process_ = process; }

    double flowCounts(Noise n);
    double flowFraction(Noise n); // fraction of full scale, through the calibration table
    double flowStdSlpm(Noise n);  // standard litres per minute, K factor applied
    double flowInUnit(Noise n);   // in the engineering unit and flow condition set
    double kFactor() const;

    int temperatureCounts(Noise n);
    double temperatureFraction(Noise n);
    double temperature(Noise n);
    int pressureCounts(Noise n);
    double pressure(Noise n);
    double sensorResistance(Noise n);

    // Totalizer volume (in the unit's volume) for one standard litre.
    double volumePerStdLitre() const;

    int zeroDac() const { return zeroDac_; }
    void setZeroDac(int counts) { zeroDac_ = counts; }
    static constexpr int kIdealZero = 2047;

private:
    // A slow swing between -1 and 1: two sines of seeded periods, zero at the start.
    struct Drift {
        double periodS[2];
        double at(qint64 ms) const;
    };
    Drift seededDrift();
    double drift(const Drift& d, double amplitude) const;

    double jitter(Noise n, double amplitude);
    double fractionAtCounts(double counts) const;
    double actualPerStd();

    const Memory& memory_;
    ProcessConditions process_;
    bool noise_;
    std::mt19937 engine_;
    int zeroDac_;
    qint64 elapsedMs_ = 0;
    Drift flowDrift_;
    Drift temperatureDrift_;
    Drift pressureDrift_;
};

} // namespace nxf::sim
