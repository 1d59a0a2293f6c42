#pragma once
// Set Span (main_menu::setSpan): the operator sets the gas flow to 100 % of full scale and adjusts
// the instrument's gain while its compensated counts are shown live in span::adjustWindow; on Save
// the gas calibration table is rebuilt from the last reading and written, location by location,
// with span::progressWindow showing the progress. The whole procedure runs inside the menu command;
// the current-device selector main_window::currentDeviceFrame stays disabled until it ends.  Both
// small windows keep the operator on the procedure while they are up. Closing span::adjustWindow is
// its Cancel; closing span::progressWindow stops the writing between two writes and says what was
// written (the table is then partly rewritten, as after a communication error).

#include "common/view_state.h"
#include "terminal/cancel_flag.h"
#include "tools/span/span_table.h"
#include "tools/tool_exchange.h"

#include <QObject>

namespace nxf {

class SpanSetting : public QObject {
    Q_OBJECT
public:
    static inline const QString kInstruction =
        QStringLiteral(
            "Set Flow to 100% Full Scale. Set Gain Jumpers/RFE to read 2500-3650 counts. Click [Save] when Done, "
            "[Cancel] to Exit.\r\r")
        + QString(35, QLatin1Char(' '));
    static constexpr int kPauseMs = 1000;

    // `windowView` is the main window's (for main_window::currentDeviceFrame); `cancel` the
    // program's cancel flag.
    SpanSetting(ToolSession& session, ViewState& windowView, CancelFlag& cancel, QObject* parent = nullptr);

    // span::adjustWindow: its visibility and span::reading.
    ViewState readingView;
    // span::progressWindow: its visibility and span::progress.
    ViewState progressView;

    // The whole procedure, from the warning to the end.
    void run();
    // span::adjustWindow's buttons.
    void save();
    void cancel();

    bool spanSaved() const { return spanSaved_; }
    const SpanCounts& gasTableCounts() const { return counts_; }

private:
    // Reads until Save or Cancel; the last reading, or nothing after a communication error
    // (reported).
    std::optional<QString> readUntilDone();
    // Builds the table from the last reading and writes it.
    void write(const QString& lastReading);
    void communicationError(const QString& reply, const QString& note = {});
    void showReading(bool shown);
    void showProgress(bool shown);

    ToolSession& session_;
    ViewState& windowView_;
    CancelFlag& cancel_;
    bool spanSaved_ = false;
    SpanCounts counts_{};
};

} // namespace nxf
