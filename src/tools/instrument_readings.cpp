/*
 * Reply parsers cut a reply at a fixed offset or a delimiter and hand the rest to leadingNumber.
 * It accepts only text that starts like a number before calling value(). fitInt16 then refuses
 * non-finite numbers and anything outside qint16 instead of clamping them. The write checks refuse
 * text by character, naming the reason.
 */
#include "tools/instrument_readings.h"

#include "common/number_text.h"

#include <cmath>
#include <limits>

namespace nxf {

std::optional<qint16> fitInt16(double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
    // Rounding comes before the range check, so 32767.5 rounds to 32768 and is refused, while
    // 32766.5 gives 32766.
    const std::int64_t v = roundHalfEven(x);
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(v);
}

std::optional<double> leadingNumber(const QString& text)
{
    // Blanks, tabs, one sign and one point may come before the first digit: " -.5" passes, while
    // "-", "." and "" do not. value() still gets the whole text.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i < text.size() && text[i] == u'.')
        ++i;
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9')
        return std::nullopt;
    return value(text);
}

namespace {

std::optional<qint16> countsFrom(const QString& text)
{
    const std::optional<double> n = leadingNumber(text);
    return n ? fitInt16(*n) : std::nullopt;
}

} // namespace

std::optional<qint16> temperatureInputCounts(const QString& reply) { return countsFrom(reply.mid(4)); }

std::optional<qint16> pressureInputCounts(const QString& reply)
{
    const qsizetype equals = reply.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    // The blank is searched for after "=", so "PIn=868 counts" gives "868".
    const qsizetype blank = reply.indexOf(QLatin1Char(' '), equals + 1);
    if (blank < 0)
        return std::nullopt;
    return countsFrom(reply.mid(equals + 1, blank - equals - 1));
}

std::optional<qint16> compensatedCounts(const QString& reply) { return countsFrom(reply.mid(5)); }

QString sensorZeroText(const QString& reply) { return reply.mid(8); }

std::optional<QString> sensorAverageText(const QString& reply)
{
    if (!reply.startsWith(QLatin1String("Avg:")))
        return std::nullopt;
    return reply.mid(4);
}

std::optional<QString> writeTextProblem(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 32 || u == 127)
            return QStringLiteral("it contains a line break or another control character (ASCII %1)").arg(u);
        if (c == QLatin1Char('"'))
            return QStringLiteral("it contains a double quote");
    }
    return std::nullopt;
}

std::optional<int> typedCounts(const QString& text, int min, int max)
{
    // At most nine digits keeps toInt within int range. Signs are refused and leading zeros
    // accepted, so "007" is 7.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int n = text.toInt();
    if (n < min || n > max)
        return std::nullopt;
    return n;
}

bool numericKeyAllowed(QChar key, bool decimalPoint)
{
    const ushort u = key.unicode();
    // Code 8 is Backspace and 13 is Enter.
    return (u >= '0' && u <= '9') || u == 8 || u == 13 || (decimalPoint && u == '.');
}

QString numericKeyRefusal(QChar key)
{
    return QStringLiteral("You can use only numerical characters [0-9]!\r ASCII(%1)    Try again!").arg(key.unicode());
}

} // namespace nxf
