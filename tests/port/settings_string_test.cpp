/*
 * Tests splitSettings and joinSettings, which convert between a serial settings text and its
 * pieces: speed, parity letter, data bits and stop bits, separated by commas. Splitting trims each
 * piece and keeps empty or unknown pieces as text. It maps a one-letter parity, in either case, to
 * an index into parityNames(). Text with anything but exactly four fields gives no result. Joining
 * trims each piece and uses the first letter of the parity name, and joining then splitting must
 * give each name's index back.
 */
#include "port/settings_string.h"

#include <gtest/gtest.h>

using namespace nxf;

TEST(SettingsString, SplitsAtTheCommasAndTrims)
{
    struct Case {
        QString text, speed, letter, data, stop;
        // Index the parity letter maps to: e 0, o 1, n 2, m 3, s 4, in either case. An empty
        // piece, an unknown letter or a whole word such as Even has none.
        int parity; // -1: no entry selected
    } cases[] = {
        {"9600,n,8,1", "9600", "n", "8", "1", 2},
        {"19200,e,7,1.5", "19200", "e", "7", "1.5", 0},
        {"2400,o,7,2", "2400", "o", "7", "2", 1},
        {"115200,m,8,1", "115200", "m", "8", "1", 3},
        {"300,s,5,1", "300", "s", "5", "1", 4},
        // The port reports its letter in upper case.
        {"9600,N,8,1", "9600", "N", "8", "1", 2},
        {"9600,x,8,1", "9600", "x", "8", "1", -1},
        {" 9600 , n , 8 , 1.5 ", "9600", "n", "8", "1.5", 2},
        // A missing piece stays missing; it does not shift the others.
        {"9600,,8,1", "9600", "", "8", "1", -1},
        // Values are the port's to check, not the splitter's.
        {"fast,Even,eight,1", "fast", "Even", "eight", "1", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<SettingsParts> p = splitSettings(c.text);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->speed, c.speed);
        EXPECT_EQ(p->parityLetter, c.letter);
        EXPECT_EQ(p->dataBits, c.data);
        EXPECT_EQ(p->stopBits, c.stop);
        EXPECT_EQ(p->parityIndex.value_or(-1), c.parity);
    }
}

TEST(SettingsString, TextWithoutFourFieldsIsNotSplit)
{
    // A trailing comma makes a fifth, empty field, so "9600,N,8,1," is refused just as an extra
    // word is.
    for (const QString& t : {QString(), QString("."), QString("9600"), QString("N,8,1"), QString("9600,N,8,1,"),
                             QString("9600,N,8,1,extra"), QString("garbage")}) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_FALSE(splitSettings(t));
    }
}

TEST(SettingsString, JoinsTrimmedPiecesWithTheParityInitial)
{
    EXPECT_EQ(joinSettings(" 9600 ", "Mark", " 8", "1 "), "9600,M,8,1");
    EXPECT_EQ(joinSettings("19200", "Even", "7", "1.5"), "19200,E,7,1.5");
    EXPECT_EQ(joinSettings("9600", "", "8", "1"), "9600,,8,1");
    for (int i = 0; i < parityNames().size(); ++i) {
        const QString joined = joinSettings("4800", parityNames()[i], "8", "2");
        // value() throws if the joined text no longer splits, so gtest records that parity name as
        // a failure.
        EXPECT_EQ(splitSettings(joined).value().parityIndex, i) << joined.toStdString();
    }
}
