#pragma once
// Where the program keeps "setup.dat" and its logs: beside the executable, so that a copy of the
// program in any writable directory is self-contained. An installed program (run from the
// directory it was installed to, such as /usr/bin) or one in a directory it cannot write uses the
// user's data directory instead (~/.local/share/NXF Control Terminal/NXF Control Terminal).

#include <QString>

namespace nxf {

QString programDir();
// Where the file boxes of the logs are first proposed: "logs" in programDir().
QString logsDir();
// The rule itself: `executableDir` when it is writable and not `installedDir`, otherwise
// `userDataDir` (created).
QString chooseProgramDir(const QString& executableDir, const QString& installedDir, const QString& userDataDir);
// Tests point the program at a temporary directory; an empty text restores the default.
void setProgramDirForTesting(const QString& dir);

} // namespace nxf
