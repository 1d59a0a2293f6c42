#pragma once
// How a command is put on the line in the two wiring modes, and how a reply line names the
// instrument that sent it.

#include "common/number_text.h"

#include <QString>

namespace nxf {

// The wiring of the line: one instrument point to point, or up to 64 addressed ones.
enum class Wiring {
    Rs232,
    Rs485,
};

// A command for one instrument: its address and the command itself ("0A", "t,z").
struct DeviceCommand {
    QString address;
    QString body;
};

// RS-485: "!" + address + "," + command, e.g. "!0A,t,z". RS-232: the command alone. No
// terminator; the link adds the CR.
inline QString frameCommand(Wiring wiring, const DeviceCommand& command)
{
    if (wiring == Wiring::Rs232)
        return command.body;
    return QLatin1Char('!') + command.address + QLatin1Char(',') + command.body;
}

// Length of the "!" + address + "," prefix that RS-485 reply lines carry.
constexpr int kRs485PrefixLength = 4;

// Whether `text` holds an address prefix ("!" + two hexadecimal digits + ",") at `at`.
inline bool addressPrefixAt(const QString& text, qsizetype at)
{
    return at >= 0 && at + kRs485PrefixLength <= text.size() && text[at] == u'!' && isHexDigit(text[at + 1])
           && isHexDigit(text[at + 2]) && text[at + 3] == u',';
}

// The address a reply line must carry for a command to `address`, in upper case ("0A"); empty
// when the address is not two hexadecimal digits (the wait then takes any line).
inline QString replyAddressOf(const QString& address)
{
    return address.size() >= 2 && isHexDigit(address[0]) && isHexDigit(address[1])
                   && (address.size() == 2 || address[2] == u',')
               ? address.left(2).toUpper()
               : QString();
}

// Where the first address prefix in `line` starts; -1 when there is none.
inline qsizetype findAddressPrefix(const QString& line)
{
    for (qsizetype at = line.indexOf(u'!'); at >= 0; at = line.indexOf(u'!', at + 1))
        if (addressPrefixAt(line, at))
            return at;
    return -1;
}

} // namespace nxf
