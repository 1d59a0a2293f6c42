#pragma once
// The gateway's readings on their way to the broker: each visit as a JSON message to
// PREFIX/<address>, each change of an instrument's state retained on PREFIX/<address>/status, and
// the broker's comings and goings (with what was dropped meanwhile) as event lines.

#include <QObject>

namespace nxf {

class Clock;
class EventLog;
class Gateway;
class MqttPublisher;
struct VisitReading;

class MqttBridge : public QObject {
    Q_OBJECT
public:
    MqttBridge(Gateway& gateway, MqttPublisher& publisher, EventLog& log, const Clock& clock,
               QObject* parent = nullptr);

    // The closing line: how many messages went and how many were dropped.
    QString summary() const;

private:
    void publishVisit(const VisitReading& visit);
    void note(const QString& text);

    MqttPublisher& publisher_;
    EventLog& log_;
    const Clock& clock_;
    quint64 droppedTold_ = 0; // drops already in the event log
};

} // namespace nxf
