/*
 * Checks which replies count as readings. A flow reading must be a number and nothing else. A
 * temperature or pressure must be a number, one blank and a unit that ends the reply. Any control
 * or non-ASCII character rejects the reply.
 */
#include "common/reading_text.h"
#include "common/wire_text.h"

#include <gtest/gtest.h>

using namespace nxf;

namespace {
// Takes a byte count so that embedded NUL bytes stay in the reply.
QString wire(const char* bytes, int n) { return fromWire(QByteArray(bytes, n)); }
} // namespace

// Leading blanks are allowed but a trailing one is not, and an exponent needs its digits.
TEST(ReadingText, OnlyAWholeNumberIsAFlowReading)
{
    struct Case {
        QString reply;
        std::optional<double> reading;
    } cases[] = {
        {"5.000", 5.0},
        {"-0.125", -0.125},
        {"+12.34", 12.34},
        {"  7", 7.0},
        {".5", 0.5},
        {"1.5E+02", 150.0},
        {"", {}},
        {"Error#3", {}},
        {"5.0abc", {}},
        {"5.000 ", {}},
        {"5.0.0", {}},
        {"-", {}},
        {"1.5E", {}},
        {wire("\x1b[2J5.0", 7), {}},
        {wire("5\x00.0", 4), {}},
        {wire("5.0\r", 4), {}},
        {wire("5.0\xb0", 4), {}},
        {wire("\xc3\xa9"
              "5.0",
              5),
         {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberReading(c.reply), c.reading) << visibleText(c.reply).toStdString();
}

// Exactly one blank must separate number and unit; a tab, two blanks or a trailing blank reject
// the reply.
TEST(ReadingText, OnlyANumberWithItsUnitIsATemperatureOrPressure)
{
    struct Case {
        QString reply;
        std::optional<double> reading;
    } cases[] = {
        {"22.0 C", 22.0},
        {"14.72 PSI", 14.72},
        {"-3.5 C", -3.5},
        {"1.2 in H2O", 1.2},
        {"0.98 bar(a)", 0.98},
        {"22.0", {}},
        {"22.0 ", {}},
        {"22.0  C", {}},
        {"22.0 C ", {}},
        {"C 22.0", {}},
        {"", {}},
        {"Error#3", {}},
        {"x22.0 C", {}},
        {wire("2\x00 2.0 C", 8), {}},
        {wire("22.0 C\x1b[2J", 10), {}},
        {wire("22.0\tC", 6), {}},
        {wire("22.0 \xb0"
              "C",
              7),
         {}},
        {wire("22.0 C\xff", 7), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unitReading(c.reply), c.reading) << visibleText(c.reply).toStdString();
}
