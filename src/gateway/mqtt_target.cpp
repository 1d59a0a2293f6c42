#include "gateway/mqtt_target.h"

#include <QFileInfo>
#include <QUrl>

namespace nxf {

namespace {

// A topic level may hold any UTF-8 text except the wildcards; control characters are refused too,
// since the prefix ends up in subscribers' logs and screens.
bool goodPrefix(const QString& prefix)
{
    // The size limit counts UTF-8 bytes, not characters.
    if (prefix.isEmpty() || prefix.startsWith(QLatin1Char('$')) || prefix.toUtf8().size() > 32767)
        return false;
    for (const QString& level : prefix.split(QLatin1Char('/'))) {
        // Empty levels come from "a//b" or a trailing slash, as in "plant/".
        if (level.isEmpty())
            return false;
        for (const QChar c : level) {
            if (c == QLatin1Char('+') || c == QLatin1Char('#') || c.category() == QChar::Other_Control
                || c.isSurrogate() || c.isNonCharacter())
                return false;
        }
    }
    return true;
}

// Passing a null `error` still refuses; only the sentence is lost.
std::optional<MqttTarget> refuse(QString* error, const char* sentence)
{
    if (error)
        *error = QString::fromLatin1(sentence);
    return std::nullopt;
}

} // namespace

std::optional<MqttTarget> MqttTarget::parse(const QString& url, QString* error)
{
    const QUrl parsed(url, QUrl::StrictMode);
    MqttTarget target;
    const QString scheme = parsed.scheme().toLower();
    // An invalid URL with another scheme is not refused here; the scheme check below refuses it
    // with its own sentence.
    if (!parsed.isValid() && (scheme == QLatin1String("mqtt") || scheme == QLatin1String("mqtts")))
        return refuse(error, "The MQTT address is not a valid URL (check the host and the port).");
    if (scheme == QLatin1String("mqtts"))
        target.tls = true;
    else if (scheme != QLatin1String("mqtt"))
        return refuse(error, "The MQTT address must start with mqtt:// or mqtts://.");
    if (!parsed.userInfo().isEmpty())
        return refuse(error, "The MQTT address must not hold a user or password; set NXF_MQTT_USER and "
                             "NXF_MQTT_PASSWORD in the environment instead.");
    target.host = parsed.host(QUrl::FullyDecoded);
    if (target.host.isEmpty())
        return refuse(error, "The MQTT address has no host.");
    const int defaultPort = target.tls ? 8883 : 1883;
    target.port = parsed.port(defaultPort);
    if (target.port < 1 || target.port > 65535)
        return refuse(error, "The MQTT port must be between 1 and 65535.");
    if (parsed.hasQuery() || parsed.hasFragment())
        return refuse(error, "The MQTT topic prefix must not contain ?, + or #.");
    QString path = parsed.path(QUrl::FullyDecoded);
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (path.isEmpty())
        return refuse(error, "The MQTT address needs a topic prefix after the host, as in mqtt://broker/plant/gas.");
    if (!goodPrefix(path))
        return refuse(error, "The MQTT topic prefix must not contain +, # or control characters, start with $ "
                             "or have an empty level.");
    target.prefix = path;

    // Credentials come only from the environment; an address that holds them was already refused
    // above.
    target.user = qEnvironmentVariable("NXF_MQTT_USER");
    target.password = qEnvironmentVariable("NXF_MQTT_PASSWORD");
    target.caFile = qEnvironmentVariable("NXF_MQTT_CAFILE");
    if (target.user.isEmpty() && !target.password.isEmpty())
        return refuse(error, "NXF_MQTT_PASSWORD is set without NXF_MQTT_USER.");
    // An empty NXF_MQTT_CAFILE is not checked here.
    if (!target.caFile.isEmpty() && !QFileInfo(target.caFile).isReadable())
        return refuse(error, "The CA file named by NXF_MQTT_CAFILE cannot be read.");
    return target;
}

QString MqttTarget::shown() const
{
    QUrl url;
    url.setScheme(tls ? QStringLiteral("mqtts") : QStringLiteral("mqtt"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(QLatin1Char('/') + prefix);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace nxf
