#pragma once
// Signals for the simulator, taken on the event loop: SIGINT and SIGTERM end it cleanly, so owned
// resources (the pty link) are released by their destructors; SIGUSR1 asks for the line to be
// unplugged. The signal handler only writes the signal's number to a socket pair.

#include <QObject>

class QSocketNotifier;

namespace nxf::sim {

class SignalEvents : public QObject {
    Q_OBJECT
public:
    explicit SignalEvents(QObject* parent = nullptr);
    ~SignalEvents() override;
    bool install();

signals:
    void unplugRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace nxf::sim
