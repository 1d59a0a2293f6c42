#include "gateway/mqtt_target.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace nxf {
namespace {

// Sets environment variables for one test and restores them after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

TEST(MqttTarget, ParsesAddressesAndRefusesBadOnes)
{
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* prefix;
        bool tls;
    };
    const Case cases[] = {
        {"mqtt://broker/plant", true, "broker", 1883, "plant", false},
        {"mqtts://broker/plant", true, "broker", 8883, "plant", true},
        {"MQTT://Broker.example:1884/plant/gas/line-1", true, "broker.example", 1884, "plant/gas/line-1", false},
        {"mqtts://10.0.0.5:9000/a", true, "10.0.0.5", 9000, "a", true},
        {"mqtt://[::1]/a", true, "::1", 1883, "a", false},
        {"mqtt://broker/pl%C3%A4nt", true, "broker", 1883, "pl\xC3\xA4nt", false},
        {"http://broker/plant", false, "", 0, "", false},
        {"broker/plant", false, "", 0, "", false},
        {"mqtt:///plant", false, "", 0, "", false},
        {"mqtt://broker", false, "", 0, "", false},
        {"mqtt://broker/", false, "", 0, "", false},
        {"mqtt://broker:0/plant", false, "", 0, "", false},
        {"mqtt://broker:65536/plant", false, "", 0, "", false},
        {"mqtt://broker:x/plant", false, "", 0, "", false},
        {"mqtt://user:secret@broker/plant", false, "", 0, "", false},
        {"mqtt://broker/plant/+", false, "", 0, "", false},
        {"mqtt://broker/plant/#", false, "", 0, "", false},
        {"mqtt://broker/plant?x=1", false, "", 0, "", false},
        {"mqtt://broker/plant//gas", false, "", 0, "", false},
        {"mqtt://broker/plant/", false, "", 0, "", false},
        {"mqtt://broker/%24SYS", false, "", 0, "", false},
        {"mqtt://broker/plant%00x", false, "", 0, "", false},
        {"mqtt://broker/plant%0Ax", false, "", 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        QString error;
        const auto target = MqttTarget::parse(QString::fromUtf8(c.url), &error);
        ASSERT_EQ(target.has_value(), c.ok) << error.toStdString();
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(target->host, QString::fromUtf8(c.host));
        EXPECT_EQ(target->port, c.port);
        EXPECT_EQ(target->prefix, QString::fromUtf8(c.prefix));
        EXPECT_EQ(target->tls, c.tls);
    }
}

TEST(MqttTarget, TakesSecretsFromTheEnvironmentAndNeverShowsThem)
{
    QTemporaryFile ca;
    ASSERT_TRUE(ca.open());
    {
        const ScopedEnv user("NXF_MQTT_USER", "plant-user");
        const ScopedEnv password("NXF_MQTT_PASSWORD", "s3cret!");
        const ScopedEnv caFile("NXF_MQTT_CAFILE", ca.fileName().toLocal8Bit());
        const auto target = MqttTarget::parse(QStringLiteral("mqtts://broker:8884/plant/gas"), nullptr);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->user, QStringLiteral("plant-user"));
        EXPECT_EQ(target->password, QStringLiteral("s3cret!"));
        EXPECT_EQ(target->caFile, ca.fileName());
        EXPECT_EQ(target->shown(), QStringLiteral("mqtts://broker:8884/plant/gas"));
        EXPECT_FALSE(target->shown().contains(QLatin1String("s3cret")));
        EXPECT_FALSE(target->shown().contains(QLatin1String("plant-user")));
    }
    QString error;
    {
        const ScopedEnv password("NXF_MQTT_PASSWORD", "s3cret!");
        EXPECT_FALSE(MqttTarget::parse(QStringLiteral("mqtt://broker/plant"), &error));
        EXPECT_TRUE(error.contains(QLatin1String("NXF_MQTT_USER"))) << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1String("s3cret")));
    }
    {
        const ScopedEnv caFile("NXF_MQTT_CAFILE", "/nonexistent/ca.pem");
        EXPECT_FALSE(MqttTarget::parse(QStringLiteral("mqtts://broker/plant"), &error));
        EXPECT_TRUE(error.contains(QLatin1String("NXF_MQTT_CAFILE"))) << error.toStdString();
    }
    // A password in the URL is refused without being repeated.
    EXPECT_FALSE(MqttTarget::parse(QStringLiteral("mqtt://u:hunter2@broker/plant"), &error));
    EXPECT_FALSE(error.contains(QLatin1String("hunter2")));
}

} // namespace
} // namespace nxf
