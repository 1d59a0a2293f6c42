#include "terminal/terminal_controller.h"

#include "common/view_state.h"
#include "port/port_controller.h"
#include "transport/link_status.h"

namespace nxf {

namespace {
const QString kTerminal = QStringLiteral("txtTerm");
const QString kMonitorPanel = QStringLiteral("fraSendR");
const QString kCurrentDevice = QStringLiteral("fraCD");
const QString kDeviceInfo = QStringLiteral("FrmInfo");
const QString kDeviceInfoMenu = QStringLiteral("mnuDeviceInfo");
const QString kStart = QStringLiteral("mnuStart");
const QString kStop = QStringLiteral("mnuStop");
} // namespace

TerminalController::TerminalController(SerialPort& port, LinkStatus& link, PortController& portController,
                                       Prompts& prompts, ViewState& view, QObject* parent)
    : QObject(parent),
      portController_(portController),
      view_(view),
      typing_(port, [&portController] { return portController.echoOn(); }),
      log_(prompts, view),
      deviceInfoOn_([&portController] { return portController.devInfo(); })
{
    connect(&link, &LinkStatus::rawReceived, this, &TerminalController::ShowReceived);
    showStartState();
}

void TerminalController::setDeviceInfoSetting(std::function<bool()> deviceInfoOn)
{
    deviceInfoOn_ = std::move(deviceInfoOn);
}

void TerminalController::showStartState()
{
    view_.setVisible(kTerminal, false);
    view_.setEnabled(kStart, true);
    view_.setEnabled(kStop, false);
    log_.showClosedMenus();
}

void TerminalController::ShowReceived(const QString& chunk)
{
    const ReceivedText received = processReceived(chunk);
    emit this->received(received);
    log_.append(received.text);
}

void TerminalController::startTerminal()
{
    if (!portController_.EnsureOpen())
        return;
    view_.setVisible(kDeviceInfo, false);
    view_.setChecked(kDeviceInfoMenu, false);
    view_.setEnabled(kStart, false);
    view_.setEnabled(kStop, true);
    view_.setVisible(kTerminal, true);
    emit focusRequested();
    if (commandMonitor_)
        view_.setVisible(kMonitorPanel, false);
    view_.setVisible(kCurrentDevice, false);
}

void TerminalController::stopTerminal()
{
    if (!portController_.CloseWithDrain())
        return; // Abort: the port stays open and the terminal shown
    view_.setEnabled(kStart, true);
    view_.setEnabled(kStop, false);
    view_.setVisible(kTerminal, false);
    if (deviceInfoOn_ && deviceInfoOn_()) {
        view_.setChecked(kDeviceInfoMenu, true);
        view_.setVisible(kDeviceInfo, true);
    }
    if (commandMonitor_)
        view_.setVisible(kMonitorPanel, true);
    view_.setVisible(kCurrentDevice, true);
}

void TerminalController::setCommandMonitor(bool on)
{
    commandMonitor_ = on;
    view_.setChecked(QStringLiteral("mnuMonitor"), on);
    view_.setVisible(kMonitorPanel, on);
}

} // namespace nxf
