/*
 * Reads a whole file through a POSIX descriptor opened without blocking. fstat on that same
 * descriptor checks its kind and size, and then QFile takes over the descriptor for the read
 * itself. A failure becomes a Refused FileRead carrying a sentence built by refused() or
 * tooLarge(). A missing file gives the default, Missing, result, and a successful read fills the
 * bytes and a FileStamp.
 */
#include "common/regular_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nxf {

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    // This is also reached for a mode of zero, which is what the zero-initialized stat keeps when
    // fstat fails.
    return QStringLiteral("not a plain file");
}

FileRead refused(const QString& problem)
{
    FileRead out;
    out.outcome = FileRead::Outcome::Refused;
    out.problem = problem;
    return out;
}

QString tooLarge(const QString& shown, const QString& size, qint64 maxBytes, const QString& content)
{
    return QStringLiteral("%1 is %2; %3 is never larger than %4.").arg(shown, size, content, sizeText(maxBytes));
}

} // namespace

QString sizeText(qint64 bytes)
{
    // Whole kilobytes as they are ("64 KB"); anything else, and every larger size, with one decimal.
    const bool wholeKilobytes = bytes < 1024 * 1024 && bytes % 1024 == 0;
    // For example, 65536 bytes shows no decimal, while 1536 bytes shows one; so does 1048576
    // bytes, the first size past the kilobyte range.
    return QLocale::c().formattedDataSize(bytes, wholeKilobytes ? 0 : 1, QLocale::DataSizeTraditionalFormat);
}

FileRead readRegularFile(const QString& path, qint64 maxBytes, const QString& content)
{
    const QString shown = QDir::toNativeSeparators(path);
    // O_NONBLOCK: opening a FIFO for reading returns at once instead of waiting for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is not an error: the default FileRead is Missing, with stamp.exists
        // false.
        if (errno == ENOENT)
            return {};
        return refused(
            QStringLiteral("%1 cannot be read: %2.").arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const mode_t mode = info.st_mode;
        ::close(fd);
        return refused(QStringLiteral("%1 is not a regular file (%2).").arg(shown, kindOf(mode)));
    }
    // The size as fstat reports it is refused before any byte is read.
    if (info.st_size > maxBytes) {
        ::close(fd);
        return refused(tooLarge(shown, sizeText(info.st_size), maxBytes, content));
    }
    QFile file;
    // With AutoCloseHandle, the QFile owns the descriptor from here on and closes it when it goes.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(QStringLiteral("%1 cannot be read: %2.").arg(shown, file.errorString()));
    }
    // One byte more than allowed tells a file that grew after the look.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refused(QStringLiteral("%1 cannot be read: %2.").arg(shown, file.errorString()));
    if (bytes.size() > maxBytes)
        return refused(tooLarge(shown, QStringLiteral("more than ") + sizeText(maxBytes), maxBytes, content));
    FileRead out;
    out.outcome = FileRead::Outcome::Read;
    out.bytes = bytes;
    out.stamp.exists = true;
    // The modification time comes from fstat, truncated to whole milliseconds.
    out.stamp.modified =
        QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
    // The size is what was actually read, which can differ from st_size when the file changed
    // after fstat.
    out.stamp.size = bytes.size();
    out.stamp.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return out;
}

} // namespace nxf
