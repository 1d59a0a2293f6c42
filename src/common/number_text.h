#pragma once
// Number <-> text conventions shared by every reply parser and command builder.
// They never depend on the system locale: a period is always the decimal separator.

#include <QString>
#include <cstdint>

namespace nxf {

// The number at the start of t: leading blanks skipped, then an optional sign, digits, one period
// and an optional exponent (E or D). 0 when t does not start with a number.
double value(const QString& t);
// Whether t starts with a number as value() reads it. A reading is a number; an error text
// ("Error#1") or an empty reply is not, though value() gives 0 for it.
bool startsWithNumber(const QString& t);

// General decimal text of x: up to 15 significant digits, no trailing zeros, no grouping.
// Very large or very small magnitudes use an exponent ("1E+20", "1.5E-07").
QString text(double x);

// Fixed-point text with exactly `decimals` decimals and at least one integer digit, rounded half
// away from zero on the number's shortest decimal form (so 1.005 gives "1.01" with two decimals).
// This is what the patterns "##0.0", "#0.000", "###0.0", "######0.00" and "####0.000000" produce.
QString fixed(double x, int decimals);

// The integer pattern "####" (or "#####"): the rounded integer, and an empty text for 0.
QString wholeOrEmpty(double x);

// Round half to even, saturated to the range of a 16-bit signed integer.
std::int16_t roundHalfEven16(double x);
// Round half to even to a 64-bit integer (saturated).
std::int64_t roundHalfEven(double x);

// Convenience for the fixed patterns by name, as written in the instruments' command tables.
inline QString fmt_0_0(double x) { return fixed(x, 1); }      // "##0.0", "###0.0"
inline QString fmt_0_00(double x) { return fixed(x, 2); }     // "######0.00"
inline QString fmt_0_000(double x) { return fixed(x, 3); }    // "#0.000"
inline QString fmt_0_000000(double x) { return fixed(x, 6); } // "####0.000000"

// Whether c is one of 0-9, A-F, a-f. Addresses and EEPROM values are ASCII; a digit of another
// script is not a hexadecimal digit here.
inline bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

// Lenient integer conversion used for stored settings: value(t) rounded half to even and
// saturated; text that is not a number gives 0.
int lenientInt(const QString& t);

} // namespace nxf
