#pragma once
// The program's own directory: "setup.dat" and the logs live beside the executable.

#include <QString>

namespace nxf {

QString programDir();
// Tests point the program at a temporary directory; an empty text restores the default.
void setProgramDirForTesting(const QString& dir);

} // namespace nxf
