#pragma once
// How a command is put on the line in the two wiring modes.

#include <QString>

namespace nxf {

// RS-485 (rs232Mode false): "!" + address + "," + command, e.g. "!0A,t,z".
// RS-232 (rs232Mode true): the command alone. No terminator; SendCommand adds the CR.
inline QString frameCommand(bool rs232Mode, const QString& address, const QString& command)
{
    if (rs232Mode)
        return command;
    return QLatin1Char('!') + address + QLatin1Char(',') + command;
}

// Length of the "!" + address + "," prefix that RS-485 reply lines carry.
constexpr int kRs485PrefixLength = 4;

} // namespace nxf
