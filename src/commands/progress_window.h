#pragma once
// A small modeless window that a long command shows while it runs: the "Monitor" cancel window
// during live channel readings, the auto-zero progress window during zeroing. The logic drives it
// through this interface and never touches the widget.

#include <QString>

namespace nxf {

class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void setLabelText(const QString& text) = 0;
    virtual void showModeless() = 0;
    virtual void hideWindow() = 0;
};

} // namespace nxf
