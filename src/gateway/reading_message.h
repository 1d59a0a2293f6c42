#pragma once
// What one visit of an instrument publishes: a JSON object with the time, the instrument's number,
// address and name, and each quantity read on that visit with its unit. A quantity not read on the
// visit is left out, never sent as zero or as the last value; a silent instrument's message holds
// no value at all. Its unit is left out too while the instrument's settings are unknown.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace nxf {

class DeviceRegistry;

struct VisitReading {
    QDateTime time;
    QString number;
    QString address;
    QString name;
    std::optional<double> flow;
    QString flowUnit; // empty: unknown
    std::optional<double> temperature;
    std::optional<double> pressure;
};

// The compact JSON text of a visit.
QByteArray readingMessage(const VisitReading& visit);

// The topic of a device's readings below the prefix ("0A"), and of its status ("0A/status").
QString readingTopic(const QString& address);
QString statusTopic(const QString& address);

} // namespace nxf
