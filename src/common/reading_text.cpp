/*
 * Recognizes whole instrument replies with anchored regular expressions and hands the captured
 * number text to value().
 */
#include "common/reading_text.h"

#include "common/number_text.h"

#include <QRegularExpression>

namespace nxf {

namespace {

#define NXF_NUMBER "[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[EeDd][+-]?[0-9]+)?"

std::optional<double> whole(const QRegularExpression& form, const QString& reply)
{
    const QRegularExpressionMatch m = form.match(reply);
    if (!m.hasMatch())
        return std::nullopt;
    return value(m.captured(1));
}

} // namespace

std::optional<double> numberReading(const QString& reply)
{
    // anchoredPattern makes the whole reply match, so "5.000x" is no reading.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral(" *(" NXF_NUMBER ")")));
    return whole(form, reply);
}

std::optional<double> unitReading(const QString& reply)
{
    // Exactly one blank goes before the unit and between its words: "22.0 C" matches, but "22.0
    // C" and a trailing blank do not.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral(" *(" NXF_NUMBER ") [!-~]+(?: [!-~]+)*")));
    return whole(form, reply);
}

#undef NXF_NUMBER

} // namespace nxf
