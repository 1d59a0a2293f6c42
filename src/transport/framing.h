#pragma once
// How a command is put on the line in the two wiring modes, and how a reply line names the
// instrument that sent it.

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

// Whether `text` holds an address prefix ("!" + two hexadecimal digits + ",") at `at`.
inline bool addressPrefixAt(const QString& text, qsizetype at)
{
    const auto hex = [](QChar c) { return c.isDigit() || (c.toUpper() >= u'A' && c.toUpper() <= u'F'); };
    return at >= 0 && at + kRs485PrefixLength <= text.size() && text[at] == u'!' && hex(text[at + 1])
           && hex(text[at + 2]) && text[at + 3] == u',';
}

// The address prefix a framed command starts with, in upper case ("!0A,"); empty when it has none.
inline QString addressPrefixOf(const QString& framed)
{
    return addressPrefixAt(framed, 0) ? framed.left(kRs485PrefixLength).toUpper() : QString();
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
