#pragma once
// The raw I/O terminal of the main window: received text shown in main_window::terminalBox and
// appended to the communications log, typed keys sent to the port, start and stop of the
// terminal, and the command monitor panel main_window::commandMonitorFrame.
//
// The window connects its controls to the slots:
//   main_menu::terminalStart -> startTerminal()    main_menu::terminalStop -> stopTerminal()
//   main_menu::openCommLog, toolbar::openCommLog -> openLog()
//   main_menu::closeCommLog, toolbar::closeCommLog -> closeLog()
//   main_menu::commandMonitor -> toggleCommandMonitor()
//   main_menu::terminalEcho -> toggleEcho()
// and binds the ViewState it shares with this class to its controls; the text box takes typing()
// for its keys and shows what received() and focusRequested() say. It sets the window's caption,
// shows or hides the terminal box, the information panel, the command monitor and the current
// device frame, enables the terminal's and the log's menu items and keys, and checks
// main_menu::commandMonitor and main_menu::deviceInfo.
// Received chunks come from LinkStatus::rawReceived, connected here.

#include "terminal/communications_log.h"
#include "terminal/received_text.h"
#include "terminal/terminal_typing.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace nxf {

class LinkStatus;
class PortController;
class Prompts;
class SerialPort;
class ViewState;

class TerminalController : public QObject {
    Q_OBJECT
public:
    // Shows the start state: terminal hidden, main_menu::terminalStop disabled, the log menus of a
    // closed log.
    TerminalController(SerialPort& port, LinkStatus& link, PortController& portController, Prompts& prompts,
                       ViewState& view, QObject* parent = nullptr);

    // The typing rules of main_window::terminalBox: typed keys and pasted text go to the port
    // through them.
    TerminalTyping& typing() { return typing_; }

    // The device information setting ("Dev_info"), read when the terminal stops. By default the
    // value the port controller loaded at start-up; the device information panel installs its own.
    void setDeviceInfoSetting(std::function<bool()> deviceInfoOn);

    // The command monitor flag, stored as "Com_monitor" at exit. Setting it (at start-up) shows or
    // hides main_window::commandMonitorFrame and sets the check mark of main_menu::commandMonitor.
    bool commandMonitorOn() const { return commandMonitor_; }
    void setCommandMonitor(bool on);

    bool logOpen() const { return log_.isOpen(); }
    CommunicationsLog& log() { return log_; }

    // What the status panel says when a line typed on RS-485 lacks the "!<address>," prefix
    // that every instrument on a multi-drop line waits for.
    static inline const QString kNoAddressHint =
        QStringLiteral("RS-485: a command needs its address first, as in !0A,f; no instrument answers without it");

    // The start state again, for a view bound after construction.
    void showStartState();

public slots:
    // One raw received chunk: shown at the end of main_window::terminalBox and appended to the log
    // if one is open.
    void showReceived(const QString& chunk);
    void startTerminal();
    void stopTerminal();
    void openLog() { log_.openLog(); }
    void closeLog() { log_.closeLog(); }
    void toggleCommandMonitor() { setCommandMonitor(!commandMonitor_); }
    // main_menu::terminalEcho: local echo of typed keys, the same setting as the port dialog's.
    void toggleEcho();

signals:
    // A processed received chunk for the end of main_window::terminalBox.
    void received(const nxf::ReceivedText& text);
    // The terminal has started: main_window::terminalBox takes the keyboard focus.
    void focusRequested();

private:
    void checkTypedLine(const QString& line);

    PortController& portController_;
    LinkStatus& link_;
    ViewState& view_;
    TerminalTyping typing_;
    CommunicationsLog log_;
    std::function<bool()> deviceInfoOn_;
    bool commandMonitor_ = false;
};

} // namespace nxf
