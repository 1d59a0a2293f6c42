#pragma once
// What the instrument measures: a flow sensor whose counts go through the selected gas table's
// calibration curve, a temperature input (ADC1) and a pressure input (ADC3) whose counts go
// through the calibration coefficients in memory. Every setting is taken from memory when a
// reading is made, so calibration writes show in the next reading.

#include "sim/memory.h"

#include <random>

namespace nxf::sim {

struct ProcessConditions {
    double flowPercent = 50.0;     // true flow through the meter, % of the sensor's span
    double temperatureC = 22.0;
    double pressurePsia = 14.72;
};

class Sensors {
public:
    Sensors(const Memory& memory, const ProcessConditions& process, bool noise, quint32 seed);

    // A reading with noise (when noise is on) or the steady value.
    enum class Noise { Off, On };

    double flowCounts(Noise n);
    double flowFraction(Noise n);          // fraction of full scale, through the calibration table
    double flowStdSlpm(Noise n);           // standard litres per minute, K factor applied
    double flowInUnit(Noise n);            // in the engineering unit and flow condition set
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
    double jitter(Noise n, double amplitude);
    double fractionAtCounts(double counts) const;
    double actualPerStd();

    const Memory& memory_;
    ProcessConditions process_;
    bool noise_;
    std::mt19937 engine_;
    int zeroDac_;
};

} // namespace nxf::sim
