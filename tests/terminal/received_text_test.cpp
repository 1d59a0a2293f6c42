#include "terminal/received_text.h"

#include <gtest/gtest.h>

using namespace nxf;

TEST(ReceivedText, LineEndsAndBackspacesBecomeWhatTheTerminalAdds)
{
    struct Case {
        const char* chunk;
        bool replaceLast;
        const char* text;
    } cases[] = {
        {"AB\r\n", false, "AB\r\n"},
        {"A\nB", false, "AB"}, // a lone LF is dropped
        {"\n", false, ""},
        {"A\rB", false, "A\r\nB"}, // CR becomes CR LF
        {"\r\r", false, "\r\n\r\n"},
        {"\r\n\r\n", false, "\r\n\r\n"},
        {"\bX", true, "X"}, // a leading backspace replaces the last character shown
        {"\b", true, ""},
        {"A\bB", false, "B"},
        {"AB\b\bC", false, "C"},
        {"A\b\bC", true, "C"},   // after A and its backspace go, the second one leads
        {"\b\bC", true, "C"},    // still only one character replaced
        {"X\n\bY", false, "XY"}, // backspaces apply before line feeds are dropped
        {"A\r\n\bB", false, "A\r\nB"},
        {">12.5\r\n", false, ">12.5\r\n"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(processReceived(QString::fromLatin1(c.chunk)),
                  (ReceivedText{c.replaceLast, QString::fromLatin1(c.text)}));
    }
}

TEST(ReceivedText, EightBitCharactersPassUnchanged)
{
    const QString chunk = QString::fromLatin1("\xB0\xE9\xFF\x01");
    EXPECT_EQ(processReceived(chunk).text, chunk);
}

TEST(TerminalLimit, DropsBlocksOf4096UntilTheLimitHolds)
{
    struct Case {
        int length;
        int drop;
    } cases[] = {
        {0, 0}, {16000, 0}, {16001, 4096}, {20096, 4096}, {20097, 8192}, {100000, 86016},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingCharsToDrop(c.length), c.drop) << c.length;
        EXPECT_LE(c.length - c.drop, kTerminalTextLimit) << c.length;
    }
}
