#include "common/wire_text.h"

namespace nxf {

QByteArray toWire(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out += c.unicode() < 256 ? char(c.unicode()) : '?';
    return out;
}

bool hasControlChars(const QString& text)
{
    for (QChar c : text) {
        const auto u = c.unicode();
        if (u < 32 || u == 127)
            return true;
    }
    return false;
}

} // namespace nxf
