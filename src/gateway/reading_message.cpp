#include "gateway/reading_message.h"

#include "monitor/csv_format.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace nxf {

QByteArray readingMessage(const VisitReading& visit)
{
    QJsonObject o;
    o.insert(QStringLiteral("time"), csvTime(visit.time));
    // The table's numbers are whole numbers; one that is not stays text rather than be bent.
    bool whole = false;
    const int number = visit.number.toInt(&whole);
    o.insert(QStringLiteral("number"), whole ? QJsonValue(number) : QJsonValue(visit.number));
    o.insert(QStringLiteral("address"), visit.address.toUpper());
    o.insert(QStringLiteral("name"), visit.name);
    if (visit.flow) {
        o.insert(QStringLiteral("flow"), *visit.flow);
        if (!visit.flowUnit.isEmpty())
            o.insert(QStringLiteral("unit"), visit.flowUnit);
    }
    // The instruments report temperature in deg.C and pressure as PSIA.
    if (visit.temperature) {
        o.insert(QStringLiteral("temperature"), *visit.temperature);
        o.insert(QStringLiteral("temperatureUnit"), QStringLiteral("C"));
    }
    if (visit.pressure) {
        o.insert(QStringLiteral("pressure"), *visit.pressure);
        o.insert(QStringLiteral("pressureUnit"), QStringLiteral("PSIA"));
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString readingTopic(const QString& address) { return address.toUpper(); }

QString statusTopic(const QString& address) { return address.toUpper() + QStringLiteral("/status"); }

} // namespace nxf
