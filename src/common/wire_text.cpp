/*
 * Maps text to and from one byte per character, and makes received text showable by replacing
 * control codes with their hex codes.
 */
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
        // C1 codes (128 to 159) are not counted here, though visibleText() replaces them.
        if (u < 32 || u == 127)
            return true;
    }
    return false;
}

namespace {

QString shownByCodes(const QString& text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const auto u = c.unicode();
        // Each code becomes two upper-case hex digits in brackets: 0x0A gives "<0A>", and 0x93
        // gives "<93>".
        if ((u < 32 || (u >= 127 && u < 160)) && !(keepLineBreaks && (u == '\r' || u == '\n')))
            out += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

} // namespace

QString visibleText(const QString& text) { return shownByCodes(text, false); }

QByteArray logBytes(const QString& text, LineBreaks breaks)
{
    // Characters above 255 that pass through shownByCodes() unchanged still become '?' in
    // toWire().
    return toWire(shownByCodes(text, breaks == LineBreaks::Kept));
}

} // namespace nxf
