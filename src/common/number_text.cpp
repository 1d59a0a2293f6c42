/*
 * Converts numbers to and from text with a period as the decimal separator. value() copies the
 * accepted characters of a leading number into an ASCII buffer for strtod, and text() and fixed()
 * write numbers. fixed() rounds on the digits of the shortest decimal form through
 * incrementDigits(). lenientInt() chains value() and roundHalfEven().
 */
#include "common/number_text.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace nxf {

double value(const QString& t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n && (t[i] == u' ' || t[i] == u'\t'))
        ++i;
    // Only accepted characters are copied, so strtod never sees text beyond the number: " -1.5D3x"
    // becomes "-1.5e3" and gives -1500.
    QByteArray num;
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        num += char(t[i++].unicode());
    qsizetype digits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        num += char(t[i++].unicode());
        ++digits;
    }
    if (i < n && t[i] == u'.') {
        num += '.';
        ++i;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            num += char(t[i++].unicode());
            ++digits;
        }
    }
    // Digits before or after the period both count, so "+.5" gives 0.5, while "." or "-" alone
    // gives 0.
    if (digits == 0)
        return 0.0;
    // An exponent counts only when at least one digit follows it.
    if (i < n && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
        qsizetype j = i + 1;
        // D is written as e, the exponent letter strtod reads; "12E" stays 12 because no digit
        // follows.
        QByteArray ex = "e";
        if (j < n && (t[j] == u'+' || t[j] == u'-'))
            ex += char(t[j++].unicode());
        qsizetype expDigits = 0;
        while (j < n && t[j].unicode() >= '0' && t[j].unicode() <= '9') {
            ex += char(t[j++].unicode());
            ++expDigits;
        }
        if (expDigits > 0)
            num += ex;
    }
    const double v = std::strtod(num.constData(), nullptr);
    // An overflowing exponent such as "1e999" makes strtod give infinity, which is clamped to the
    // largest finite double of the same sign.
    return std::isfinite(v) ? v : (v > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max());
}

bool startsWithNumber(const QString& t)
{
    qsizetype i = 0;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t'))
        ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    if (i < t.size() && t[i] == u'.')
        ++i;
    // True exactly when value() would find a mantissa digit: a digit right after the sign, or a
    // period followed by a digit.
    return i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9';
}

QString text(double x)
{
    if (x == 0.0 || !std::isfinite(x))
        return QStringLiteral("0");
    QString s = QString::number(x, 'g', 15);
    const qsizetype e = s.indexOf(u'e');
    if (e < 0)
        return s;
    // Exponent form as "1.5E-07": upper-case E, sign, at least two digits.
    QString mant = s.left(e);
    QString ex = s.mid(e + 1);
    QChar sign = u'+';
    if (ex.startsWith(u'-') || ex.startsWith(u'+')) {
        sign = ex[0];
        ex = ex.mid(1);
    }
    // Leading exponent zeros are trimmed down to two digits, and a lone digit gets a zero in
    // front, so "e-7" and "e-007" both give "E-07".
    while (ex.size() > 2 && ex.startsWith(u'0'))
        ex = ex.mid(1);
    if (ex.size() < 2)
        ex.prepend(u'0');
    return mant + u'E' + sign + ex;
}

namespace {

// Adds one unit in the last place to a string of decimal digits; returns true on carry out.
bool incrementDigits(QByteArray& digits)
{
    // Carries right to left: "199" becomes "200" and returns false, while "999" becomes "000" and
    // returns true.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            digits[i] = char(digits[i] + 1);
            return false;
        }
    }
    return true;
}

} // namespace

QString fixed(double x, int decimals)
{
    if (!std::isfinite(x))
        x = 0.0;
    // Shortest decimal text that reads back as x, then rounded on its digits so that ties go away
    // from zero the way a person would round the number they see.
    QByteArray s = QByteArray::number(x, 'f', QLocale::FloatingPointShortest);
    bool negative = false;
    if (s.startsWith('-')) {
        negative = true;
        s.remove(0, 1);
    }
    qsizetype dot = s.indexOf('.');
    QByteArray intPart = dot < 0 ? s : s.left(dot);
    QByteArray fracPart = dot < 0 ? QByteArray() : s.mid(dot + 1);
    if (intPart.isEmpty())
        intPart = "0";
    if (fracPart.size() > decimals) {
        // Only the first dropped digit decides, since the shortest form already stands for the
        // number. For example, 1.005 with two decimals has '5' there, so "100" becomes "101" and
        // gives "1.01".
        const bool roundUp = fracPart[decimals] >= '5';
        fracPart.truncate(decimals);
        if (roundUp) {
            QByteArray all = intPart + fracPart;
            // A carry out of every digit adds a leading one: 9.996 with two decimals turns "999"
            // into "1000", giving "10.00".
            if (incrementDigits(all))
                all.prepend('1');
            intPart = all.left(all.size() - decimals);
            fracPart = all.right(decimals);
        }
    }
    while (fracPart.size() < decimals)
        fracPart += '0';
    QByteArray out = intPart;
    if (decimals > 0)
        out += '.' + fracPart;
    const bool allZero = std::all_of(out.begin(), out.end(), [](char c) { return c == '0' || c == '.'; });
    // A negative number that rounds to zero, such as -0.001 with two decimals, is written "0.00"
    // without a sign.
    if (negative && !allZero)
        out.prepend('-');
    return QString::fromLatin1(out);
}

QString wholeOrEmpty(double x)
{
    const QString s = fixed(x, 0);
    return s == QLatin1String("0") ? QString() : s;
}

std::int64_t roundHalfEven(double x)
{
    if (!std::isfinite(x))
        return 0;
    // This limit is just under the int64 limit of about 9.22e18, so the cast below stays in range
    // and larger magnitudes saturate.
    constexpr double lim = 9.2e18;
    if (x >= lim)
        return std::numeric_limits<std::int64_t>::max();
    if (x <= -lim)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::nearbyint(x)); // default rounding mode: to nearest, ties to even
}

std::int16_t roundHalfEven16(double x)
{
    const std::int64_t v = roundHalfEven(x);
    if (v > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    if (v < std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(v);
}

int lenientInt(const QString& t)
{
    // Text that is not a number gives 0 through value(); "2.5" gives 2, and "1e10" saturates to
    // the int maximum.
    const std::int64_t v = roundHalfEven(value(t));
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace nxf
