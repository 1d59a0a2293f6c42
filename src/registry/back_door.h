#pragma once
// The command that opens an instrument's service commands (the back door), as instruments leave
// the factory; the settings file may name another.

#include <QString>

namespace nxf {

inline const QString kDefaultBackDoorOpenCommand = QStringLiteral("iq,4615,6");

} // namespace nxf
