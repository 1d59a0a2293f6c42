#include "common/program_dir.h"

#include <QCoreApplication>

namespace nxf {

namespace {
QString& overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString programDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return QCoreApplication::applicationDirPath();
}

void setProgramDirForTesting(const QString& dir) { overrideDir() = dir; }

} // namespace nxf
