/*
 * Joins the raw receive stream, typed input, the echo setting and the communications log to the
 * window's ViewState. Each chunk from LinkStatus::rawReceived is processed once in showReceived,
 * then goes both to received() for the text box and to the log, so the two hold the same text.
 * Starting the terminal hides the information panel, the command monitor frame and the current
 * device frame; stopping shows the device frame again, the monitor frame only while the
 * commandMonitor_ flag from setCommandMonitor is on, and the panel only when deviceInfoOn_ says
 * so. The echo setting itself lives in PortController.
 */
#include "terminal/terminal_controller.h"

#include "common/view_state.h"
#include "port/port_controller.h"

#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "transport/framing.h"
#include "transport/link_status.h"

namespace nxf {

TerminalController::TerminalController(SerialPort& port, LinkStatus& link, PortController& portController,
                                       Prompts& prompts, ViewState& view, QObject* parent)
    : QObject(parent), portController_(portController), link_(link), view_(view),
      typing_(port, [&portController] { return portController.echoOn(); }), log_(prompts, view),
      deviceInfoOn_([&portController] { return portController.devInfo(); })
{
    connect(&link, &LinkStatus::rawReceived, this, &TerminalController::showReceived);
    typing_.setLineSentHandler([this](const QString& line) { checkTypedLine(line); });
    connect(&portController, &PortController::echoChanged, this,
            [this](bool on) { view_.setChecked(ui::main_menu::terminalEcho, on); });
    // The check mark starts from the setting as it is now, before any echoChanged arrives.
    view_.setChecked(ui::main_menu::terminalEcho, portController.echoOn());
    showStartState();
}

void TerminalController::toggleEcho() { portController_.setEchoOn(!portController_.echoOn()); }

void TerminalController::checkTypedLine(const QString& line)
{
    // An empty line (Enter alone) never raises the hint; on RS-485 a non-empty line must start
    // with an address prefix at position 0.
    if (portController_.wiring() == Wiring::Rs485 && !line.isEmpty() && !addressPrefixAt(line, 0))
        link_.showHint(kNoAddressHint);
}

void TerminalController::setDeviceInfoSetting(std::function<bool()> deviceInfoOn)
{
    deviceInfoOn_ = std::move(deviceInfoOn);
}

void TerminalController::showStartState()
{
    view_.setVisible(ui::main_window::terminalBox, false);
    view_.setEnabled(ui::main_menu::terminalStart, true);
    view_.setEnabled(ui::main_menu::terminalStop, false);
    log_.showClosedMenus();
}

void TerminalController::showReceived(const QString& chunk)
{
    const ReceivedText received = processReceived(chunk);
    emit this->received(received);
    // The log skips empty text and does nothing while closed, so every chunk can be passed on.
    log_.append(received.text);
}

void TerminalController::startTerminal()
{
    // When the port cannot be opened nothing in the window changes.
    if (!portController_.ensureOpen())
        return;
    view_.setVisible(ui::info_panel::window, false);
    view_.setChecked(ui::main_menu::deviceInfo, false);
    view_.setEnabled(ui::main_menu::terminalStart, false);
    view_.setEnabled(ui::main_menu::terminalStop, true);
    view_.setVisible(ui::main_window::terminalBox, true);
    emit focusRequested();
    if (commandMonitor_)
        view_.setVisible(ui::main_window::commandMonitorFrame, false);
    view_.setVisible(ui::main_window::currentDeviceFrame, false);
}

void TerminalController::stopTerminal()
{
    // The port stays open and the terminal shown on abort.
    if (!portController_.closeWithDrain())
        return; // Abort: the port stays open and the terminal shown
    view_.setEnabled(ui::main_menu::terminalStart, true);
    view_.setEnabled(ui::main_menu::terminalStop, false);
    view_.setVisible(ui::main_window::terminalBox, false);
    // The setting may have been replaced by an empty function; it is called only when set.
    if (deviceInfoOn_ && deviceInfoOn_()) {
        view_.setChecked(ui::main_menu::deviceInfo, true);
        view_.setVisible(ui::info_panel::window, true);
    }
    if (commandMonitor_)
        view_.setVisible(ui::main_window::commandMonitorFrame, true);
    view_.setVisible(ui::main_window::currentDeviceFrame, true);
}

void TerminalController::setCommandMonitor(bool on)
{
    commandMonitor_ = on;
    view_.setChecked(ui::main_menu::commandMonitor, on);
    view_.setVisible(ui::main_window::commandMonitorFrame, on);
}

} // namespace nxf
