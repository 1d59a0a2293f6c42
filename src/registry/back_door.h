#pragma once
// The command that opens an instrument's service commands (the back door), as instruments leave
// the factory; the settings file may name another.

#include <QString>

namespace nxf {

inline const QString kDefaultBackDoorOpenCommand = QStringLiteral("iq,4615,6");

// Where the operator opens the back door: the Query menu's entries as they read.
inline const QString kBackDoorOpenMenuPath = QStringLiteral("Query > Back Door... > Open");

} // namespace nxf
