#pragma once
// The "Monitor" cancel dialog cancel_send::window as the live channel readings drive it.

#include "commands/progress_window.h"
#include "terminal/cancel_dialog.h"

namespace nxf {

class CancelSendWindow : public ProgressWindow {
public:
    explicit CancelSendWindow(CancelDialog& dialog) : dialog_(dialog) {}

    void setLabelText(const QString& text) override { dialog_.setLabelText(text); }
    void showModeless() override
    {
        dialog_.show();
        dialog_.raise();
    }
    void hideWindow() override { dialog_.hide(); }

private:
    CancelDialog& dialog_;
};

} // namespace nxf
