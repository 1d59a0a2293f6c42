/*
 * Opens a pseudo terminal pair, serves its master side on the event loop and can point a symbolic
 * link at the slave. open sets master_, slave_ and slavePath_ and creates both notifiers; linkAt
 * uses the slave path it stored. Reads are drained and emitted as received; writes queue in
 * unsent_ and writePending enables the write notifier only while the non-blocking master refuses
 * bytes. close undoes everything and runs from the destructor and every failure path in open.
 */
#include "sim/pty_link.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace nxf::sim {

namespace {

// Reads errno, so it must be called before anything else can change it.
QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PtyLink::PtyLink(QObject* parent) : QObject(parent) {}

PtyLink::~PtyLink() { close(); }

bool PtyLink::open(QString* error)
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        *error = systemError("posix_openpt");
        return false;
    }
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        *error = systemError("grantpt/unlockpt");
        close();
        return false;
    }
    const char* name = ::ptsname(master_);
    if (!name) {
        *error = systemError("ptsname");
        close();
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
        *error = systemError("open slave");
        close();
        return false;
    }
    // Raw mode makes the slave pass bytes unchanged, with no echo or line editing; if tcgetattr
    // fails the settings stay as they were.
    termios raw{};
    if (::tcgetattr(slave_, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(slave_, TCSANOW, &raw);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    readNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &PtyLink::readAvailable);
    writeNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Write, this);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, &PtyLink::writePending);
    return true;
}

bool PtyLink::linkAt(const QString& path, QString* error)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    // lstat inspects a link itself, not its target; a missing path goes straight to symlink, and
    // any existing non-link is refused.
    if (::lstat(p.constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            *error = QStringLiteral("%1 exists and is not a symbolic link").arg(path);
            return false;
        }
        if (::unlink(p.constData()) != 0) {
            *error = systemError("unlink");
            return false;
        }
    }
    if (::symlink(QFile::encodeName(slavePath_).constData(), p.constData()) != 0) {
        *error = systemError("symlink");
        return false;
    }
    linkPath_ = path;
    return true;
}

void PtyLink::readAvailable()
{
    char buffer[4096];
    // Loops until the master reports EAGAIN, so one wake-up drains everything queued.
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            emit received(QByteArray(buffer, n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // End of file or a hard error: stop listening rather than wake up for it again and again.
        readNotifier_->setEnabled(false);
        return;
    }
}

void PtyLink::write(const QByteArray& bytes)
{
    if (master_ < 0)
        return;
    // Appending before the flush keeps older queued bytes ahead of new ones.
    unsent_ += bytes;
    writePending();
}

void PtyLink::writePending()
{
    while (!unsent_.isEmpty()) {
        const ssize_t n = ::write(master_, unsent_.constData(), size_t(unsent_.size()));
        if (n > 0) {
            unsent_.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            writeNotifier_->setEnabled(true);
            return;
        }
        // Any other failure, or a zero-byte write, discards all queued data, which also ends the
        // loop.
        unsent_.clear();
    }
    writeNotifier_->setEnabled(false);
}

void PtyLink::close()
{
    if (!linkPath_.isEmpty()) {
        // Only our own link goes; someone may have replaced it meanwhile.
        const QByteArray p = QFile::encodeName(linkPath_);
        char target[4096];
        // readlink does not terminate the string, so only the n bytes it returned are compared.
        const ssize_t n = ::readlink(p.constData(), target, sizeof target - 1);
        if (n > 0 && QFile::decodeName(QByteArray(target, n)) == slavePath_)
            ::unlink(p.constData());
        linkPath_.clear();
    }
    delete readNotifier_;
    readNotifier_ = nullptr;
    delete writeNotifier_;
    writeNotifier_ = nullptr;
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    // Resetting to -1 makes a later close, such as the destructor's after a failed open, close
    // nothing twice, and makes write do nothing.
    slave_ = master_ = -1;
}

} // namespace nxf::sim
