/*
 * Runs MqttPublisher against a real mosquitto broker started for each test, with a subscriber on
 * plant/gas/# recording each message's topic, payload, QoS and retained flag. Helpers wait on the
 * publisher's changed signal until its connection state or counters (published, queued, dropped)
 * reach a value, and filter what was received by exact topic. The tests cover what a connection
 * sends: an "online" status first, QoS 1 throughout, and retained status topics only. They also
 * cover the last will on an abrupt close, finish draining the queue, queueing across a broker
 * restart, the queue limit, and refusal of a wrong password. Each test skips when no broker is
 * installed.
 */
#include "gateway/mqtt_publisher.h"

#include "common/event_wait.h"
#include "support/mosquitto_broker.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace nxf {
namespace {

using test::MosquittoBroker;
using test::MqttSubscriber;
using Received = MqttSubscriber::Received;

// One time-out for every wait, long enough for a broker restart and a reconnect.
constexpr int kWaitMs = 15000;

MqttTarget targetOf(const MosquittoBroker& broker, const QString& user = {}, const QString& password = {})
{
    // The base topic plant/gas makes a publish to "0A" arrive on plant/gas/0A. The result is
    // dereferenced, so the broker's URL must parse.
    auto target = MqttTarget::parse(broker.url(QStringLiteral("plant/gas")), nullptr);
    target->user = user;
    target->password = password;
    return *target;
}

bool waitConnected(MqttPublisher& publisher)
{
    // Re-checks isConnected each time changed fires, for up to kWaitMs; false on time-out.
    return waitUntil(
        &publisher, &MqttPublisher::changed, [&] { return publisher.isConnected(); }, kWaitMs);
}

// The payloads of the readings of one instrument, in the order they arrived.
QList<QByteArray> readings(const std::vector<Received>& received, const QString& topic = QStringLiteral("plant/gas/0A"))
{
    // Matches topics exactly, so the default topic plant/gas/0A excludes plant/gas/0A/status.
    QList<QByteArray> payloads;
    for (const Received& message : received)
        if (message.topic == topic)
            payloads << message.payload;
    return payloads;
}

// QoS 1 delivers at least once: a message the broker had sent but not seen acknowledged when it
// stopped comes again after the restart. What counts is that each arrives, first in order.
QList<QByteArray> firstArrivals(const QList<QByteArray>& payloads)
{
    // Keeps the first occurrence of each payload in order: "1","2","2","3" becomes "1","2","3".
    QList<QByteArray> first;
    for (const QByteArray& payload : payloads)
        if (!first.contains(payload))
            first << payload;
    return first;
}

QList<QByteArray> numbered(int from, int to)
{
    // Both ends are included: numbered(8, 10) gives "8", "9", "10".
    QList<QByteArray> payloads;
    for (int i = from; i <= to; ++i)
        payloads << QByteArray::number(i);
    return payloads;
}

class MqttPublisherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!MosquittoBroker::available())
            GTEST_SKIP() << "no mosquitto broker installed";
        // The broker must be up before the subscriber connects. Waiting for the subscription means
        // no later publish is missed.
        ASSERT_TRUE(broker_.start()) << broker_.log().toStdString();
        subscriber_ =
            std::make_unique<MqttSubscriber>(broker_.port(), QStringLiteral("plant/gas/#"), QStringLiteral("watcher"));
        ASSERT_TRUE(subscriber_->waitSubscribed());
    }

    // Members are destroyed in reverse order, so the subscriber disconnects before the broker
    // stops.
    MosquittoBroker broker_;
    std::unique_ptr<MqttSubscriber> subscriber_;
};

TEST_F(MqttPublisherTest, PublishesWithQosOneAndRetainsOnlyTheStatusTopics)
{
    MqttPublisher publisher(targetOf(broker_));
    QSignalSpy connected(&publisher, &MqttPublisher::connected);
    publisher.start();
    ASSERT_TRUE(waitConnected(publisher));
    publisher.publish(QStringLiteral("0A"), R"({"flow":1.5})");
    publisher.publish(QStringLiteral("0A/status"), "answering", true);
    // Three messages: the "online" status sent on connecting plus the two published ones.
    ASSERT_TRUE(subscriber_->waitFor([](const auto& got) { return got.size() >= 3; }, kWaitMs));
    // Only the two calls to publish are counted, not the connection's own "online" status.
    ASSERT_TRUE(waitUntil(
        &publisher, &MqttPublisher::changed, [&] { return publisher.published() == 2; }, kWaitMs));
    EXPECT_EQ(connected.count(), 1);

    const auto live = subscriber_->received();
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0].topic, QStringLiteral("plant/gas/status"));
    EXPECT_EQ(live[0].payload, "online");
    EXPECT_EQ(live[1].topic, QStringLiteral("plant/gas/0A"));
    EXPECT_EQ(live[1].payload, R"({"flow":1.5})");
    EXPECT_EQ(live[2].topic, QStringLiteral("plant/gas/0A/status"));
    for (const Received& message : live)
        EXPECT_EQ(message.qos, 1) << message.topic.toStdString();

    // Who subscribes later gets just the retained topics, flagged as such.
    MqttSubscriber late(broker_.port(), QStringLiteral("plant/gas/#"), QStringLiteral("late"));
    // The pause lets any further message arrive, so the size check proves the 0A reading itself
    // was not retained.
    ASSERT_TRUE(late.waitFor([](const auto& got) { return got.size() >= 2; }, kWaitMs));
    pauseEvents(200);
    const auto kept = late.received();
    ASSERT_EQ(kept.size(), 2u);
    for (const Received& message : kept) {
        EXPECT_TRUE(message.retained);
        EXPECT_EQ(message.payload, message.topic.endsWith(QLatin1String("0A/status")) ? "answering" : "online");
    }
}

TEST_F(MqttPublisherTest, BrokerSendsTheLastWillWhenThePublisherVanishes)
{
    // Held by pointer so it can be destroyed mid-test without calling finish.
    auto publisher = std::make_unique<MqttPublisher>(targetOf(broker_));
    publisher->start();
    ASSERT_TRUE(waitConnected(*publisher));
    ASSERT_TRUE(subscriber_->waitFor([](const auto& got) { return !got.empty(); }, kWaitMs));
    publisher.reset(); // no finish(): the socket just closes
    // A second status message can only be the broker's will, "offline", sent because the
    // connection dropped without finishing.
    ASSERT_TRUE(subscriber_->waitFor(
        [](const auto& got) { return readings(got, QStringLiteral("plant/gas/status")).size() == 2; }, kWaitMs));
    EXPECT_EQ(readings(subscriber_->received(), QStringLiteral("plant/gas/status")),
              (QList<QByteArray>{"online", "offline"}));
}

TEST_F(MqttPublisherTest, FinishDeliversEverythingThenSaysOffline)
{
    MqttPublisher publisher(targetOf(broker_));
    QSignalSpy finished(&publisher, &MqttPublisher::finished);
    publisher.start();
    ASSERT_TRUE(waitConnected(publisher));
    for (const QByteArray& payload : numbered(1, 200))
        publisher.publish(QStringLiteral("0A"), payload);
    // finish returns only after the queue is drained and the publisher has disconnected, so the
    // checks that follow need no wait.
    publisher.finish(kWaitMs);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(publisher.published(), 200u);
    EXPECT_EQ(publisher.queued(), 0);
    EXPECT_FALSE(publisher.isConnected());

    ASSERT_TRUE(subscriber_->waitFor(
        [](const auto& got) { return readings(got, QStringLiteral("plant/gas/status")).size() == 2; }, kWaitMs));
    const auto got = subscriber_->received();
    // "offline" comes after all 200 readings, so finish publishes it itself rather than leaving it
    // to the will.
    EXPECT_EQ(readings(got), numbered(1, 200));
    EXPECT_EQ(got.back().topic, QStringLiteral("plant/gas/status"));
    EXPECT_EQ(got.back().payload, "offline");
}

TEST_F(MqttPublisherTest, BrokerRestartLosesNothingAndKeepsTheOrder)
{
    MqttPublisher publisher(targetOf(broker_));
    QSignalSpy connected(&publisher, &MqttPublisher::connected);
    QSignalSpy disconnected(&publisher, &MqttPublisher::disconnected);
    publisher.start();
    ASSERT_TRUE(waitConnected(publisher));
    for (const QByteArray& payload : numbered(1, 5))
        publisher.publish(QStringLiteral("0A"), payload);
    // All five are acknowledged before the broker stops, so none are still in flight.
    ASSERT_TRUE(waitUntil(
        &publisher, &MqttPublisher::changed, [&] { return publisher.published() == 5; }, kWaitMs));

    ASSERT_TRUE(broker_.stop());
    // The loss must be noticed before publishing, so the next messages go into the queue rather
    // than onto a dead socket.
    ASSERT_TRUE(waitUntil(
        &publisher, &MqttPublisher::changed, [&] { return !publisher.isConnected(); }, kWaitMs));
    EXPECT_EQ(disconnected.count(), 1);
    for (const QByteArray& payload : numbered(6, 30))
        publisher.publish(QStringLiteral("0A"), payload);
    publisher.publish(QStringLiteral("0A/status"), "silent", true);
    // 25 readings (6 to 30) plus one status make 26.
    EXPECT_EQ(publisher.queued(), 26);

    ASSERT_TRUE(broker_.start());
    // 31 is the 5 sent before the stop plus the 26 queued.
    ASSERT_TRUE(waitUntil(
        &publisher, &MqttPublisher::changed, [&] { return publisher.published() == 31; }, kWaitMs));
    ASSERT_TRUE(
        subscriber_->waitFor([](const auto& got) { return firstArrivals(readings(got)).size() >= 30; }, kWaitMs));
    EXPECT_EQ(firstArrivals(readings(subscriber_->received())), numbered(1, 30));
    // The subscriber may see the status twice: queued for it, and retained when it subscribes again.
    EXPECT_EQ(firstArrivals(readings(subscriber_->received(), QStringLiteral("plant/gas/0A/status"))),
              QList<QByteArray>{"silent"});
    EXPECT_EQ(publisher.dropped(), 0u);
    // Once for the first connection, once after the broker returns.
    EXPECT_EQ(connected.count(), 2);
    EXPECT_EQ(disconnected.count(), 1);
}

TEST_F(MqttPublisherTest, FullQueueDropsTheOldestButNoStatus)
{
    MqttPublisher publisher(targetOf(broker_));
    // The limit is set before start, so every publish below only queues.
    publisher.setQueueLimit(3);
    for (const QByteArray& payload : numbered(1, 10))
        publisher.publish(QStringLiteral("0A"), payload);
    publisher.publish(QStringLiteral("0A/status"), "answering", true);
    publisher.publish(QStringLiteral("0B/status"), "answering", true);
    publisher.publish(QStringLiteral("0A/status"), "silent", true); // the newest per topic goes
    // Ten readings with a limit of 3 drop 7 and keep 8 to 10. Statuses are not held to the limit:
    // 3 readings plus 2 statuses make 5 queued. The replaced 0A "answering" is not counted as
    // dropped.
    EXPECT_EQ(publisher.dropped(), 7u);
    EXPECT_EQ(publisher.queued(), 5);

    publisher.start();
    ASSERT_TRUE(waitUntil(
        &publisher, &MqttPublisher::changed, [&] { return publisher.queued() == 0; }, kWaitMs));
    ASSERT_TRUE(subscriber_->waitFor([](const auto& got) { return readings(got).size() >= 3; }, kWaitMs));
    const auto got = subscriber_->received();
    EXPECT_EQ(readings(got), numbered(8, 10));
    EXPECT_EQ(readings(got, QStringLiteral("plant/gas/0A/status")), QList<QByteArray>{"silent"});
    EXPECT_EQ(readings(got, QStringLiteral("plant/gas/0B/status")), QList<QByteArray>{"answering"});
    // The statuses went before the readings.
    ASSERT_GE(got.size(), 6u);
    // The connection's "online" comes first, then the queued statuses, then the readings.
    EXPECT_EQ(got[0].payload, "online");
    EXPECT_TRUE(got[1].topic.endsWith(QLatin1String("/status")));
    EXPECT_TRUE(got[2].topic.endsWith(QLatin1String("/status")));
    EXPECT_EQ(publisher.dropped(), 7u);
    // Five is the queued messages; the connection's own "online" is again not counted.
    EXPECT_EQ(publisher.published(), 5u);
}

TEST(MqttPublisherAuth, ConnectsOnlyWithTheRightPassword)
{
    if (!MosquittoBroker::available())
        GTEST_SKIP() << "no mosquitto broker installed";
    // This broker accepts only user "plant" with password "right".
    MosquittoBroker broker(QStringLiteral("plant"), QStringLiteral("right"));
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    struct Case {
        const char* password;
        bool connects;
    };
    for (const Case c : {Case{"right", true}, Case{"wrong", false}, Case{"", false}}) {
        SCOPED_TRACE(c.password);
        // A new publisher for each case, so no connection carries over from the previous password.
        MqttPublisher publisher(targetOf(broker, QStringLiteral("plant"), QString::fromUtf8(c.password)));
        QSignalSpy disconnected(&publisher, &MqttPublisher::disconnected);
        publisher.start();
        if (c.connects) {
            EXPECT_TRUE(waitConnected(publisher));
            EXPECT_EQ(disconnected.count(), 0);
        } else {
            ASSERT_TRUE(waitUntil(
                &publisher, &MqttPublisher::disconnected, [&] { return disconnected.count() > 0; }, kWaitMs));
            EXPECT_FALSE(publisher.isConnected());
            // The reason is the first argument of the first disconnected signal. It must say the
            // broker refused and must not repeat the password.
            const QString reason = disconnected.first().first().toString();
            EXPECT_TRUE(reason.contains(QLatin1String("refused"))) << reason.toStdString();
            EXPECT_FALSE(reason.contains(QLatin1String("wrong")));
        }
    }
}

} // namespace
} // namespace nxf
