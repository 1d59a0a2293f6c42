#pragma once
// The two small windows of a span setting, shown while the procedure runs in the menu command:
// span::adjustWindow ("System Monitor - Span Adjustment": the instruction and live reading
// span::reading, Save span::save and Cancel span::cancel) and span::progressWindow ("Saving Gas
// Table to EEPROM. Standby...", span::progress). Both stay on top and block the rest of the program
// while shown, so the operator cannot work elsewhere in the program during the procedure, yet
// neither blocks the procedure.

#include "tools/span/span_setting.h"

#include <QDialog>

namespace nxf {

class ViewBinding;

class SpanReadingWindow : public QDialog {
    Q_OBJECT
public:
    SpanReadingWindow(SpanSetting& span, QWidget* parent = nullptr);
    ViewBinding* binding() const { return binding_; }

public slots:
    void reject() override; // Escape: Cancel

protected:
    void closeEvent(QCloseEvent* event) override; // the close button: Cancel

private:
    SpanSetting& span_;
    ViewBinding* binding_;
};

class SpanProgressWindow : public QDialog {
    Q_OBJECT
public:
    SpanProgressWindow(SpanSetting& span, ToolSession& session, QWidget* parent = nullptr);
    ViewBinding* binding() const { return binding_; }

public slots:
    void reject() override;

protected:
    // Stops the writing between two writes; the procedure hides the window when it has stopped.
    void closeEvent(QCloseEvent* event) override;

private:
    ToolSession& session_;
    ViewBinding* binding_;
};

} // namespace nxf
