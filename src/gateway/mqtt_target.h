#pragma once
// Where nxf-monitor publishes: the broker and the topic prefix from --mqtt, the credentials from the
// environment (never the command line, where every user of the machine can read them).

#include <QString>
#include <optional>

namespace nxf {

struct MqttTarget {
    QString host;
    int port = 1883;
    QString prefix;
    bool tls = false;
    QString user;     // NXF_MQTT_USER
    QString password; // NXF_MQTT_PASSWORD
    QString caFile;   // NXF_MQTT_CAFILE; empty: the system's CA directory

    // Parses mqtt://HOST[:PORT]/PREFIX or mqtts://... (default ports 1883 and 8883) and reads the
    // environment. std::nullopt with `error` set to a sentence for the operator when the URL is
    // refused: another scheme, no host, a bad port, user or password in the URL, a query or
    // fragment, no prefix, or a prefix with + or #, an empty level, a leading $ or control
    // characters.
    static std::optional<MqttTarget> parse(const QString& url, QString* error);

    // The URL without any secret, for the event log.
    QString shown() const;
};

} // namespace nxf
