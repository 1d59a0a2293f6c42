#pragma once
// ADC / DAC Calibration (analog_calibration::window): two-point calibration of the current
// instrument's analog inputs (temperature ADC1, pressure ADC3) and outputs (flow DAC1, temperature
// DAC2, pressure DAC3), one tab each. Each procedure runs inside its Start button's handler, asks
// the operator through its prompts, waits for stable readings, computes a span and an offset
// coefficient and writes them into the instrument's memory (locations 26-38).  While a procedure
// runs the interface options and the other Start buttons are disabled, so the interface a procedure
// started with is the one it finishes with. An input reading that holds no usable number is not
// taken; a procedure whose readings all were unusable stops rather than compute from a reading it
// never made. A measured output value that is not a number, or 0 for the full point, is refused and
// asked again. A procedure stopped (its dialog closed) or cut short ends between two writes, says
// what was written, and an output calibration always gives the instrument back its own output
// updating ("write,4,n").

#include "common/view_state.h"
#include "tools/analog_calibration/coefficients.h"
#include "tools/tool_exchange.h"

#include <QObject>
#include <functional>

namespace nxf {

// The texts and locations of one input.
struct InputCalibration {
    Control start;          // its Start button
    const char* prompt1[2]; // lines 1 and 2
    const char* prompt2;    // line 1 (the high point)
    const char* prompt3;    // line 1 (the low point)
    const char* command;    // the reading command
    Control spanLabel;
    Control offsetLabel;
    const char* spanHead;
    const char* offsetHead;        // at start and end
    const char* offsetReadingHead; // while reading
    int spanLocation;
    int offsetLocation;
    const char* success;
    std::optional<qint16> (*counts)(const QString& reply);
};

// The texts and locations of one output (index 0-2 for DAC1-3).
struct OutputCalibration {
    Control start;
    int dac;
    Control spanLabel;
    Control offsetLabel;
    const char* fullTitle;
    const char* zeroTitle;
    const char* spanAfterEntry;
    const char* successVdc;
    const char* successMa;
    int spanLocationVdc;
    int spanLocationMa;
    int offsetLocation;
};

// A value the operator measured: as typed, and its number.
struct Measured {
    QString answer;
    double value;
};

class AnalogCalibration : public QObject {
    Q_OBJECT
public:
    static constexpr int kTabs = 5;
    static constexpr int kStableSteps = 5;
    static constexpr int kStepMs = 1000;
    static inline const QString kPromptTitle = QStringLiteral("Click OK to Calibrate, Cancel to Quit.");

    static const InputCalibration& temperatureInput();
    static const InputCalibration& pressureInput();
    static const OutputCalibration& output(int index);

    explicit AnalogCalibration(ToolSession& session, QObject* parent = nullptr);

    // analog_calibration::window, analog_calibration::tabs, fraInterf_0..4, OptIntrf_0/1,
    // analog_calibration::progressFrame, analog_calibration::progress, the Start buttons and the
    // result labels, analog_calibration::exitTool.
    ViewState view;

    void load();
    // A tab (1-5) was clicked.
    void tabClicked(int number);
    // OptIntrf_<index> was chosen: 0 "0 to 5 Vdc", 1 "4 to 20 mA".
    void interfaceChosen(int index);
    void calibrateInput(const InputCalibration& input);
    void calibrateOutput(const OutputCalibration& output);

    int interfaceSelection() const { return interfaceSelection_; }
    int currentTab() const { return currentTab_; }
    qint16 spanCounts() const { return spanCounts_; }
    qint16 offsetCounts() const { return offsetCounts_; }

private:
    // The operator's OK/Cancel prompt; true for OK.
    bool prompt(const QString& line1, const QString& line2);
    // About five seconds with the progress bar, one step a second; `step` runs at each. False
    // when a stop was requested.
    bool stableWait(const std::function<void()>& step = {});
    // Five readings of `input`; the last usable one, or nothing when none was.
    std::optional<qint16> readPoint(const InputCalibration& input, const Control& label, const char* head,
                                    QString& lastReply);
    // The memory write with confirmation: the reply starts with the command's first six
    // characters ("MW,35,").
    bool writeCoefficient(int location, const QString& text, QString& reply);
    // Tells why the coefficient write of `location` failed: its record could not be kept, or
    // `head`, the write, the instrument's refusal of `reply` where it was one, and what was written.
    void tellWriteFailure(const QString& head, const QString& reply, int location);
    // A measured value typed by the operator; nothing on an empty answer or Cancel.
    std::optional<Measured> askMeasured(const QString& prompt, const QString& title, bool zeroAllowed);
    void lockControls(bool locked);
    void closingExchange();
    QString commError(const QString& reply) const;

    ToolSession& session_;
    int interfaceSelection_ = 0;
    int currentTab_ = 1;
    qint16 spanCounts_ = 0;
    qint16 offsetCounts_ = 0;
    bool optionInstalled_ = true;
};

} // namespace nxf
