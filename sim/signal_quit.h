#pragma once
// Ends the event loop cleanly on SIGINT and SIGTERM, so owned resources (the pty link) are
// released by their destructors. The signal handler only writes a byte to a socket pair; the
// event loop picks it up.

#include <QObject>

class QSocketNotifier;

namespace nxf::sim {

class SignalQuit : public QObject {
    Q_OBJECT
public:
    explicit SignalQuit(QObject* parent = nullptr);
    ~SignalQuit() override;
    bool install();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace nxf::sim
