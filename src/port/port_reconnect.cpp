/*
 * Reopens a serial port after it is lost. SerialPort::lost triggers begin(), which records when
 * and why, points the PathWatcher at the device path and starts the retry timer. Both sources then
 * call tryNow() until the port opens. finish() stops both before reconnected() or stopped() is
 * emitted. DirectoryPathWatcher turns changes in the nearest existing directory above the path
 * into changed().
 */
#include "port/port_reconnect.h"

#include "common/clock.h"
#include "port/open_failure.h"
#include "transport/serial_port.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace nxf {

DirectoryPathWatcher::DirectoryPathWatcher(QObject* parent)
    : PathWatcher(parent), watcher_(new QFileSystemWatcher(this))
{
    // Re-arming before emitting lets the watch move down into a directory that has just appeared,
    // such as /dev/serial once it is created under /dev.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        arm();
        emit changed();
    });
}

DirectoryPathWatcher::~DirectoryPathWatcher() = default;

void DirectoryPathWatcher::watch(const QString& path)
{
    path_ = path;
    arm();
}

void DirectoryPathWatcher::stop()
{
    path_.clear();
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
}

QString DirectoryPathWatcher::watchedDirectory() const { return watcher_->directories().value(0); }

void DirectoryPathWatcher::arm()
{
    if (path_.isEmpty())
        return;
    QString dir = QFileInfo(path_).absolutePath();
    // Climbs until an existing directory is found: for /dev/serial/by-id/x with no /dev/serial it
    // settles on /dev. If even the root is not a directory, nothing is watched.
    while (!QFileInfo(dir).isDir()) {
        const QString up = QFileInfo(dir).absolutePath();
        if (up == dir)
            return;
        dir = up;
    }
    if (watchedDirectory() == dir)
        return;
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
    watcher_->addPath(dir);
}

PortReconnect::PortReconnect(SerialPort& port, std::unique_ptr<PathWatcher> watcher, Clock& clock, QObject* parent)
    : QObject(parent), port_(port), watcher_(std::move(watcher)), clock_(clock)
{
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &PortReconnect::tryNow);
    connect(watcher_.get(), &PathWatcher::changed, this, &PortReconnect::tryNow);
    connect(&port_, &SerialPort::lost, this, &PortReconnect::begin);
}

void PortReconnect::begin(const QString& reason)
{
    // A repeated lost signal during reconnection, or one for an open port, is ignored, so lostAt_
    // keeps the first loss.
    if (active_ || port_.isOpen())
        return;
    active_ = true;
    lostAt_ = clock_.now();
    reason_ = reason;
    // A bare device name ("ttyUSB0") lives under /dev.
    if (!port_.devicePath().isEmpty())
        watcher_->watch(deviceSystemPath(port_.devicePath()));
    retry_.start();
    emit lost(lostAt_, reason_);
}

bool PortReconnect::tryNow()
{
    if (!active_)
        return port_.isOpen();
    // A device that is back but not yet usable (its permissions still being set) fails here and
    // is tried again on the next change or retry.
    if (!port_.isOpen() && !port_.open())
        return false;
    // finish() runs before the signal, so slots already see active() false. A port found open
    // without this call opening it also counts as back.
    finish();
    emit reconnected(lostAt_, clock_.now());
    return true;
}

void PortReconnect::stop()
{
    if (!active_)
        return;
    finish();
    emit stopped(lostAt_, clock_.now());
}

void PortReconnect::finish()
{
    active_ = false;
    retry_.stop();
    watcher_->stop();
}

QString gapLine(const QDateTime& lostAt, const QDateTime& endAt, bool back)
{
    const auto stamp = [](const QDateTime& t) { return t.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")); };
    return back ? QStringLiteral("*** Line lost %1, back %2 ***").arg(stamp(lostAt), stamp(endAt))
                : QStringLiteral("*** Line lost %1, port closed %2 without the line back ***")
                      .arg(stamp(lostAt), stamp(endAt));
}

} // namespace nxf
