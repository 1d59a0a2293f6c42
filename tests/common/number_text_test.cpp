/*
 * Checks the number helpers: reading a reply's leading number, telling a reading from an error
 * text, general and fixed decimal text, and rounding. Each test runs a table of cases and names
 * the failing input.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>
#include <limits>

using namespace nxf;

// Parsing stops at the first character that cannot continue the number. A comma ends it, an
// exponent without digits is dropped, D acts as an exponent marker like E, and text with no
// leading number gives 0. Overflow saturates at the largest double.
TEST(NumberText, ValueTakesTheLeadingNumber)
{
    struct Case {
        const char* t;
        double v;
    } cases[] = {
        {"", 0},        {"abc", 0},  {"12.5", 12.5},   {"  -3.25 PSI", -3.25},
        {"+7", 7},      {".5", 0.5}, {"25.3 C", 25.3}, {"1.5E3x", 1500},
        {"2e", 2},      {"2e+", 2},  {"1D2", 100},     {"4,615", 4},
        {"1.2.3", 1.2}, {"-", 0},    {"-.", 0},        {"Error#3", 0},
        {"\t9", 9},     {"007", 7},  {"1 2", 1},       {"1e999", std::numeric_limits<double>::max()},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(value(QString::fromLatin1(c.t)), c.v) << c.t;
}

// A sign or a point alone is not a number; a digit must follow.
TEST(NumberText, StartsWithNumberTellsAReadingFromAnErrorText)
{
    for (const char* t : {"12.34", " -3.25 PSI", "+7", ".5", "0"})
        EXPECT_TRUE(startsWithNumber(QString::fromLatin1(t))) << t;
    for (const char* t : {"", "Error#1", "-", "-.", ".", " ", "N"})
        EXPECT_FALSE(startsWithNumber(QString::fromLatin1(t))) << t;
}

// Fifteen significant digits, so 0.1 + 0.2 prints as 0.3. Large and small values switch to an
// exponent with a sign and at least two digits.
TEST(NumberText, TextIsGeneralDecimal)
{
    struct Case {
        double x;
        const char* t;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {-1, "-1"},
        {0.5, "0.5"},
        {100.0, "100"},
        {12.25, "12.25"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e20, "1E+20"},
        {1.5e-7, "1.5E-07"},
        {-2.5e-10, "-2.5E-10"},
        {0.1 + 0.2, "0.3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.x).toStdString(), c.t) << c.x;
}

// Halves round away from zero on the shown digits, even though 1.005 in binary lies below the
// half. -0.04 gives 0.0 with no minus sign, and 1e21 stays in plain digits.
TEST(NumberText, FixedPatternsRoundHalfAwayOnTheVisibleDigits)
{
    struct Case {
        double x;
        int d;
        const char* t;
    } cases[] = {
        {0, 1, "0.0"},
        {12.34, 1, "12.3"},
        {100, 1, "100.0"},
        {0.25, 1, "0.3"},
        {0.35, 1, "0.4"},
        {-0.25, 1, "-0.3"},
        {-0.04, 1, "0.0"},
        {99.96, 1, "100.0"},
        {1.005, 2, "1.01"},
        {1234567.891, 2, "1234567.89"},
        {0.0005, 3, "0.001"},
        {-1.5, 6, "-1.500000"},
        {0.000123456789, 6, "0.000123"},
        {1e-7, 6, "0.000000"},
        {9.9999995, 6, "10.000000"},
        {2.5, 0, "3"},
        {1e21, 1, "1000000000000000000000.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixed(c.x, c.d).toStdString(), c.t) << c.x << " with " << c.d;
}

TEST(NumberText, WholeOrEmptyGivesNothingForZero)
{
    EXPECT_EQ(wholeOrEmpty(0), "");
    EXPECT_EQ(wholeOrEmpty(0.4), "");
    EXPECT_EQ(wholeOrEmpty(12), "12");
    EXPECT_EQ(wholeOrEmpty(-3.6), "-4");
}

// roundHalfEven16 sends halves to the even neighbour and clamps to the 16-bit range, so 40000
// gives 32767. lenientInt reads a leading whole number and gives 0 otherwise.
TEST(NumberText, RoundHalfEvenSaturates)
{
    struct Case {
        double x;
        int v;
    } cases[] = {
        {12.5, 12}, {13.5, 14}, {-2.5, -2}, {0.49, 0}, {2.51, 3}, {40000, 32767}, {-40000, -32768},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven16(c.x), c.v) << c.x;
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(lenientInt("4"), 4);
    EXPECT_EQ(lenientInt("x"), 0);
    EXPECT_EQ(lenientInt("2.5"), 2);
}
