#pragma once
// SIGINT and SIGTERM as a Qt signal: the handler only writes a byte to a socket pair, and the event
// loop reads it, so that stopping runs as ordinary code (finishing the visit, flushing the files,
// telling the broker) rather than inside a signal handler.

#include <QObject>

class QSocketNotifier;

namespace nxf {

class StopSignals : public QObject {
    Q_OBJECT
public:
    // One per process.
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    // `name` is "SIGINT" or "SIGTERM".
    void received(const QString& name);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace nxf
