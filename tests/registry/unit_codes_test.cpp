/*
 * Checks the fixed tables behind unit and relay codes and their reverse lookups. Each
 * engineering-unit code has a reply text, a six-character list item and a volume text, and its
 * reply text parses back to the same code. Each relay code has a letter and a text. Codes out of
 * range give empty texts, and any text that is not an exact match gives std::nullopt.
 */
#include "registry/unit_codes.h"

#include <gtest/gtest.h>

using namespace nxf;

TEST(EngUnitCodes, TextsByCode)
{
    // Row n holds the texts for code n, so the rows must stay in code order.
    struct Row {
        const char* reply;
        const char* item;
        const char* volume;
    } rows[] = {
        {"%", "%F.S. ", " %FS*sec."}, {"L/min", "L/min ", "  L"}, {"L/h", "L/h   ", "  L"},
        {"mL/min", "mL/min", "  mL"}, {"mL/h", "mL/h  ", "  mL"}, {"CFH", "CFH   ", "  CF"},
        {"CFM", "CFM   ", "  CF"},    {"LBPH", "LBPH  ", "  LB"}, {"LBPM", "LBPM  ", "  LB"},
        {"UD", "USER  ", "  UD"},
    };
    QStringList items;
    for (int code = 0; code < kEngUnitCodes; ++code) {
        EXPECT_EQ(engUnitReplyText(code), rows[code].reply) << code;
        EXPECT_EQ(engUnitListItem(code), rows[code].item) << code;
        EXPECT_EQ(volumeUnitText(code), rows[code].volume) << code;
        EXPECT_EQ(engUnitFromReplyText(QString::fromLatin1(rows[code].reply)), code) << code;
        items << QString::fromLatin1(rows[code].item);
    }
    // Comparing the whole list also pins its order to code order and its length to kEngUnitCodes.
    EXPECT_EQ(engUnitListItems(), items);
}

TEST(EngUnitCodes, UnknownCodesAndTexts)
{
    // There are ten rows, so 10 is the first code past the last one; 32767 tests a far larger
    // code.
    for (int code : {-1, 10, 32767}) {
        EXPECT_TRUE(engUnitReplyText(code).isEmpty()) << code;
        EXPECT_TRUE(engUnitListItem(code).isEmpty()) << code;
        EXPECT_TRUE(volumeUnitText(code).isEmpty()) << code;
    }
    // The lookup accepts only the exact reply text. Lowercase, the padded list item, the list item
    // without its padding and unknown units all fail, and so does the empty string.
    for (const char* t : {"", "l/min", "L/min ", "%F.S.", "USER", "UD2", "SLPM"})
        EXPECT_EQ(engUnitFromReplyText(QString::fromLatin1(t)), std::nullopt) << t;
}

TEST(RelayCodes, LettersAndTexts)
{
    struct Row {
        char letter;
        const char* text;
    } rows[] = {
        {'N', "No Action"},       {'T', "Totalizer > limit"},   {'H', "High Flow Alarm"},
        {'L', "Low Flow Alarm"},  {'R', "Range between H & L"}, {'A', "High Temperature"},
        {'B', "Low Temperature"}, {'C', "High Pressure"},       {'D', "Low Pressure"},
    };
    for (int code = 0; code < kRelayCodes; ++code) {
        EXPECT_EQ(relayLetter(code), QLatin1Char(rows[code].letter)) << code;
        EXPECT_EQ(relayText(code), rows[code].text) << code;
        EXPECT_EQ(relayCodeFromLetter(QString(QLatin1Char(rows[code].letter))), code) << code;
    }
    // The caption doubles the ampersand, as a Qt label needs to show a literal '&'. Captions
    // without one match relayText.
    EXPECT_EQ(relayCaption(4), "Range between H && L");
    EXPECT_EQ(relayCaption(1), "Totalizer > limit");
}

TEST(RelayCodes, UnknownCodesAndLetters)
{
    for (int code : {-1, 9}) {
        EXPECT_TRUE(relayText(code).isEmpty()) << code;
        EXPECT_TRUE(relayLetter(code).isNull()) << code;
    }
    // A letter maps back only as one uppercase character. Lowercase, two letters, a trailing space
    // and unlisted letters all fail.
    for (const char* t : {"", "n", "X", "NN", "R ", "E"})
        EXPECT_EQ(relayCodeFromLetter(QString::fromLatin1(t)), std::nullopt) << t;
}
