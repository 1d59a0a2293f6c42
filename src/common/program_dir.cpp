#include "common/program_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace nxf {

namespace {
QString& overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString chooseProgramDir(const QString& executableDir, const QString& installedDir, const QString& userDataDir)
{
    const QFileInfo beside(executableDir);
    // Even where it could (as root), an installed program does not write into /usr/bin.
    const bool installed =
        !installedDir.isEmpty() && beside.canonicalFilePath() == QFileInfo(installedDir).canonicalFilePath();
    if (!installed && beside.isDir() && beside.isWritable())
        return executableDir;
    QDir().mkpath(userDataDir);
    return userDataDir;
}

QString logsDir() { return programDir() + QStringLiteral("/logs"); }

QString programDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    // Decided once: files written in one place must be found there again for the whole run.
    static const QString dir =
        chooseProgramDir(QCoreApplication::applicationDirPath(), QStringLiteral(NXF_INSTALL_BINDIR),
                         QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return dir;
}

void setProgramDirForTesting(const QString& dir) { overrideDir() = dir; }

} // namespace nxf
