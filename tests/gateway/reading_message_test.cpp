#include "gateway/reading_message.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace nxf {
namespace {

TEST(ReadingMessage, HoldsOnlyWhatTheVisitRead)
{
    const QDateTime at(QDate(2026, 5, 4), QTime(8, 0, 1, 250), QTimeZone(-5 * 3600));
    const QJsonObject full =
        QJsonDocument::fromJson(readingMessage({at, "1", "0a", "Line \"A\"\n", 45.3, "L/min", 25.3, 14.7})).object();
    EXPECT_EQ(full.value("time").toString(), "2026-05-04T08:00:01.250-05:00");
    EXPECT_EQ(full.value("number").toInt(), 1);
    EXPECT_EQ(full.value("address").toString(), "0A");
    EXPECT_EQ(full.value("name").toString(), "Line \"A\"\n"); // JSON escapes it; nothing is lost
    EXPECT_DOUBLE_EQ(full.value("flow").toDouble(), 45.3);
    EXPECT_EQ(full.value("unit").toString(), "L/min");
    EXPECT_DOUBLE_EQ(full.value("temperature").toDouble(), 25.3);
    EXPECT_EQ(full.value("temperatureUnit").toString(), "C");
    EXPECT_DOUBLE_EQ(full.value("pressure").toDouble(), 14.7);
    EXPECT_EQ(full.value("pressureUnit").toString(), "PSIA");

    // A silent visit: no value, not even a zero; a flow without a known unit has no unit.
    const QJsonObject silent = QJsonDocument::fromJson(readingMessage({at, "3", "0C", "C", {}, "", {}, {}})).object();
    for (const char* key : {"flow", "unit", "temperature", "temperatureUnit", "pressure", "pressureUnit"})
        EXPECT_FALSE(silent.contains(key)) << key;
    const QJsonObject unknownUnit =
        QJsonDocument::fromJson(readingMessage({at, "7a", "0D", "D", 0.0, "", {}, {}})).object();
    EXPECT_EQ(unknownUnit.value("number").toString(), "7a");
    EXPECT_TRUE(unknownUnit.contains("flow"));
    EXPECT_EQ(unknownUnit.value("flow").toDouble(), 0.0);
    EXPECT_FALSE(unknownUnit.contains("unit"));

    EXPECT_EQ(readingTopic("0a"), "0A");
    EXPECT_EQ(statusTopic("0a"), "0A/status");
}

} // namespace
} // namespace nxf
