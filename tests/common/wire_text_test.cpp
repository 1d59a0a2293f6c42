/*
 * Checks the conversion between wire bytes and text, and how control characters are found and
 * shown on screen and in logs.
 */
#include "common/wire_text.h"

#include <gtest/gtest.h>

using namespace nxf;

// Every byte value comes back unchanged, while a character outside one byte goes out as ?.
TEST(WireText, BytesAboveAsciiSurviveTheRoundTrip)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    EXPECT_EQ(toWire(fromWire(all)), all);
    EXPECT_EQ(toWire(QString(QChar(0x20AC))), QByteArray("?"));
}

TEST(WireText, ControlCharactersAreFound)
{
    struct Case {
        QString text;
        bool bad;
    } cases[] = {
        {"mw,26,1.000000", false},
        {"abc\r", true},
        {"a\nb", true},
        {QString("x") + QChar(0), true},
        {QString("x") + QChar(127), true},
        {"\tlead", true},
        {QString::fromLatin1("caf\xe9"), false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasControlChars(c.text), c.bad) << c.text.toStdString();
}

// Control bytes, including 127 and 0x93, show as <XX> in upper-case hex; other bytes above ASCII,
// such as 0xb0, stay as they are.
TEST(WireText, ControlCharactersAreShownByTheirCodes)
{
    EXPECT_EQ(visibleText(fromWire(QByteArray("\x93q\x00!0A,TZ", 9))), "<93>q<00>!0A,TZ");
    EXPECT_EQ(visibleText(fromWire("a\x7f\x1b\xb0")), QString::fromLatin1("a<7F><1B>\xb0"));
    EXPECT_EQ(visibleText("#~#~#"), "#~#~#");
}

// CR and LF are escaped too unless LineBreaks::Kept leaves them as they are; the tab is escaped
// either way.
TEST(WireText, LogBytesHoldNoControlByte)
{
    const QString hostile = fromWire(QByteArray("2\x00 2\x1b[2J\x9b\r\n\t.0 C\xb0", 17));
    EXPECT_EQ(logBytes(hostile), QByteArray("2<00> 2<1B>[2J<9B><0D><0A><09>.0 C\xb0"));
    EXPECT_EQ(logBytes(hostile, LineBreaks::Kept), QByteArray("2<00> 2<1B>[2J<9B>\r\n<09>.0 C\xb0"));
}
