#pragma once
// Getting a lost line back. When the port closes because its device went away (a USB adapter
// pulled out, a pseudo-terminal hung up), this watches for the device path to come back and opens
// the port again by itself, with the port's own number, settings and handshaking. It wakes on a
// change in the directory that holds the path and, as a fallback, on a slow retry timer; it never
// polls faster. The operator ends it by closing the port (stop()).
//
// lost(), reconnected() and stopped() tell the window and the monitors what happened and when,
// so that monitoring can wait and resume and every open log can mark the gap (gapLine()).

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class QFileSystemWatcher;

namespace nxf {

class Clock;
class SerialPort;

// Tells when something changed at or around a path that may not exist yet.
class PathWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Watches for `path` to appear or change, until stop() or the next watch().
    virtual void watch(const QString& path) = 0;
    virtual void stop() = 0;

signals:
    void changed();
};

// Watches the nearest existing directory above the path (the path's own directory may be
// missing too, as /dev/serial/by-id is once the last adapter has gone), and moves down as
// directories appear.
class DirectoryPathWatcher : public PathWatcher {
    Q_OBJECT
public:
    explicit DirectoryPathWatcher(QObject* parent = nullptr);
    ~DirectoryPathWatcher() override;
    void watch(const QString& path) override;
    void stop() override;
    // The directory watched now; empty when none.
    QString watchedDirectory() const;

private:
    void arm();

    QFileSystemWatcher* watcher_;
    QString path_;
};

class PortReconnect : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 2000;

    PortReconnect(SerialPort& port, std::unique_ptr<PathWatcher> watcher, Clock& clock, QObject* parent = nullptr);

    // The port was lost: `reason` is what the system said. Called on SerialPort::lost.
    void begin(const QString& reason);
    // Tries to open the port now; true when it is open (then reconnected() has been emitted).
    bool tryNow();
    // The operator closed the port: no more reopening; stopped() tells when.
    void stop();

    bool active() const { return active_; }
    QDateTime lostAt() const { return lostAt_; }
    QString reason() const { return reason_; }
    void setRetryInterval(int ms) { retry_.setInterval(ms); }

signals:
    void lost(const QDateTime& at, const QString& reason);
    void reconnected(const QDateTime& lostAt, const QDateTime& backAt);
    void stopped(const QDateTime& lostAt, const QDateTime& at);

private:
    void finish();

    SerialPort& port_;
    std::unique_ptr<PathWatcher> watcher_;
    Clock& clock_;
    QTimer retry_;
    bool active_ = false;
    QDateTime lostAt_;
    QString reason_;
};

// The line a log gets for the time the port was away: when it was lost and when it came back
// (`back`), or when the operator closed the port before it did.
QString gapLine(const QDateTime& lostAt, const QDateTime& endAt, bool back);

} // namespace nxf
