/*
 * Connects the gateway's signals to the publisher and the publisher's state to the event log.
 * Readings go unretained under the instrument's address, status changes retained. Each broker
 * connection notes the drops since the last note, with droppedTold_ holding the count already
 * told.
 */
#include "gateway/mqtt_bridge.h"

#include "common/clock.h"
#include "gateway/event_log.h"
#include "gateway/gateway.h"
#include "gateway/mqtt_publisher.h"
#include "gateway/reading_message.h"

namespace nxf {

MqttBridge::MqttBridge(Gateway& gateway, MqttPublisher& publisher, EventLog& log, const Clock& clock, QObject* parent)
    : QObject(parent), publisher_(publisher), log_(log), clock_(clock)
{
    connect(&gateway, &Gateway::visited, this, &MqttBridge::publishVisit);
    connect(&gateway, &Gateway::statusChanged, this, [this](const QString& address, bool answering) {
        publisher_.publish(statusTopic(address),
                           answering ? QByteArrayLiteral("answering") : QByteArrayLiteral("silent"), true);
    });
    connect(&publisher, &MqttPublisher::disconnected, this, [this](const QString& reason) {
        note(QStringLiteral("broker lost (%1); monitoring goes on, messages wait (up to %2) and the gateway "
                            "reconnects")
                 .arg(reason)
                 .arg(MqttPublisher::kQueueLimit));
    });
    connect(&publisher, &MqttPublisher::connected, this, [this] {
        // dropped() counts from the start: with 12 now and 5 already told, the note says 7 and 12
        // becomes the told count.
        const quint64 dropped = publisher_.dropped() - droppedTold_;
        droppedTold_ = publisher_.dropped();
        note(
            dropped == 0
                ? QStringLiteral("broker connected")
                : QStringLiteral("broker connected; %1 oldest message(s) were dropped while it was away").arg(dropped));
    });
}

void MqttBridge::note(const QString& text) { log_.write(clock_.now(), text); }

void MqttBridge::publishVisit(const VisitReading& visit)
{
    publisher_.publish(readingTopic(visit.address), readingMessage(visit));
}

QString MqttBridge::summary() const
{
    // The last count adds the queue, retained messages not yet sent and those sent but not
    // acknowledged.
    return QStringLiteral("MQTT: %1 message(s) acknowledged, %2 dropped, %3 not delivered")
        .arg(publisher_.published())
        .arg(publisher_.dropped())
        .arg(publisher_.queued());
}

} // namespace nxf
