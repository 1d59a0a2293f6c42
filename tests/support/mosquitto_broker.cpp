/*
 * Runs a real broker process and a libmosquitto subscriber for MQTT tests. The broker's
 * constructor writes a config into a temporary directory for a loopback port picked by freePort.
 * start() and stop() then wait, at most 10 s each, on the process output or its exit. The
 * subscriber's callbacks run on the library's own thread, store what arrives under mutex_, and
 * queue changed() onto the subscriber's thread. On that thread, waitFor and waitSubscribed
 * re-check their condition.
 */
#include "mosquitto_broker.h"

#include "common/event_wait.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QProcess>
#include <arpa/inet.h>
#include <csignal>
#include <mosquitto.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nxf::test {

namespace {

// Checked by available() and started by start().
const QString kBroker = QStringLiteral("/usr/sbin/mosquitto");

// A port the kernel has just handed out and nobody holds; the broker takes it right after.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // Value-initialisation leaves sin_port at zero, so bind asks the kernel for any free port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // Both calls must succeed; otherwise port stays 0, which start() refuses.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace

MosquittoBroker::MosquittoBroker(const QString& user, const QString& password) : port_(freePort())
{
    // Run as root, the broker would switch to the user "mosquitto", who cannot read the directory.
    const passwd* me = ::getpwuid(::getuid());
    QString config = QStringLiteral("listener %1 127.0.0.1\npersistence true\npersistence_location %2/\n"
                                    "log_dest stderr\nuser %3\n")
                         .arg(port_)
                         .arg(dir_.path(), me ? QString::fromLocal8Bit(me->pw_name) : QStringLiteral("root"));
    // An empty user means any client may connect without credentials.
    if (user.isEmpty()) {
        config += QStringLiteral("allow_anonymous true\n");
    } else {
        const QString passwords = dir_.filePath(QStringLiteral("passwords"));
        // Runs synchronously: -c creates the password file and -b takes the password from the
        // arguments.
        QProcess::execute(QStringLiteral("/usr/bin/mosquitto_passwd"),
                          {QStringLiteral("-c"), QStringLiteral("-b"), passwords, user, password});
        config += QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(passwords);
    }
    QFile file(dir_.filePath(QStringLiteral("mosquitto.conf")));
    if (file.open(QIODevice::WriteOnly))
        file.write(config.toUtf8());
    process_.setProgram(kBroker);
    process_.setArguments({QStringLiteral("-c"), file.fileName()});
    // Merged channels let the stderr log reach readyRead and so log_. log_ keeps growing across
    // restarts.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&process_, &QProcess::readyRead, [this] { log_ += QString::fromUtf8(process_.readAll()); });
}

MosquittoBroker::~MosquittoBroker() { stop(); }

bool MosquittoBroker::available() { return QFile::exists(kBroker); }

bool MosquittoBroker::start()
{
    if (running())
        return true;
    // A port of 0 or a temporary directory that could not be made leaves nothing to start.
    if (port_ == 0 || !dir_.isValid())
        return false;
    // Searching only from here keeps a " running" line from an earlier run from satisfying this
    // start.
    const qsizetype from = log_.size();
    process_.start();
    return waitUntil(
        &process_, &QProcess::readyRead,
        [this, from] { return log_.indexOf(QLatin1String(" running"), from) >= 0 && running(); }, 10000);
}

bool MosquittoBroker::stop()
{
    if (!running())
        return true;
    ::kill(pid_t(process_.processId()), SIGTERM);
    // After 10 s without an exit, the process is killed and false is returned, since the broker
    // had no chance to save its sessions.
    if (!waitUntil(
            &process_, &QProcess::finished, [this] { return !running(); }, 10000)) {
        process_.kill();
        process_.waitForFinished(5000);
        return false;
    }
    return true;
}

QString MosquittoBroker::url(const QString& prefix) const
{
    return QStringLiteral("mqtt://127.0.0.1:%1/%2").arg(port_).arg(prefix);
}

MqttSubscriber::MqttSubscriber(int port, const QString& filter, const QString& clientId, const QString& user,
                               const QString& password)
    : filter_(filter.toUtf8())
{
    // A function-local static runs library initialisation once per process, even with several
    // subscribers.
    static const int init = mosquitto_lib_init();
    (void)init;
    // Clean session off keeps the broker's session under this client id across reconnections.
    // `this` becomes the userdata the callbacks cast back.
    client_ = mosquitto_new(clientId.toUtf8().constData(), false, this);
    // Without a client the object stays inert; the destructor checks for this.
    if (!client_)
        return;
    mosquitto_connect_callback_set(client_, &MqttSubscriber::onConnect);
    mosquitto_subscribe_callback_set(client_, &MqttSubscriber::onSubscribe);
    mosquitto_message_callback_set(client_, &MqttSubscriber::onMessage);
    if (!user.isEmpty())
        mosquitto_username_pw_set(client_, user.toUtf8().constData(), password.toUtf8().constData());
    // Retries every second with no growing delay, so a restarted broker is reached again quickly.
    mosquitto_reconnect_delay_set(client_, 1, 1, false);
    mosquitto_connect_async(client_, "127.0.0.1", port, 10);
    mosquitto_loop_start(client_);
}

MqttSubscriber::~MqttSubscriber()
{
    if (!client_)
        return;
    // Disconnecting first lets the library thread end, so loop_stop can wait for it before destroy
    // frees the client.
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, false);
    mosquitto_destroy(client_);
}

void MqttSubscriber::onConnect(mosquitto* client, void* self, int rc)
{
    auto* subscriber = static_cast<MqttSubscriber*>(self);
    // Runs after each successful connection, so the subscription is renewed after every reconnect.
    if (rc == 0)
        mosquitto_subscribe(client, nullptr, subscriber->filter_.constData(), 1);
}

void MqttSubscriber::onSubscribe(mosquitto*, void* self, int, int, const int*)
{
    auto* subscriber = static_cast<MqttSubscriber*>(self);
    {
        QMutexLocker lock(&subscriber->mutex_);
        subscriber->subscribed_ = true;
    }
    subscriber->notify();
}

void MqttSubscriber::onMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto* subscriber = static_cast<MqttSubscriber*>(self);
    {
        QMutexLocker lock(&subscriber->mutex_);
        // The payload is copied by its length, since it need not end in a zero byte.
        subscriber->received_.push_back(
            Received{QString::fromUtf8(message->topic),
                     QByteArray(static_cast<const char*>(message->payload), message->payloadlen), message->retain,
                     message->qos});
    }
    subscriber->notify();
}

// Runs on the library's thread; the queued call emits changed() on the thread that owns this
// object.
void MqttSubscriber::notify()
{
    // From the library's thread to the test's event loop.
    QMetaObject::invokeMethod(
        this, [this] { emit changed(); }, Qt::QueuedConnection);
}

std::vector<MqttSubscriber::Received> MqttSubscriber::received() const
{
    // Returns a copy, so callers read it without holding the lock while callbacks keep appending.
    QMutexLocker lock(&mutex_);
    return received_;
}

std::vector<MqttSubscriber::Received> MqttSubscriber::receivedOn(const QString& topic) const
{
    std::vector<Received> on;
    // Compares topics exactly, with no wildcard matching.
    for (const Received& message : received())
        if (message.topic == topic)
            on.push_back(message);
    return on;
}

bool MqttSubscriber::waitFor(const std::function<bool(const std::vector<Received>&)>& done, int ms)
{
    return waitUntil(
        this, &MqttSubscriber::changed, [&] { return done(received()); }, ms);
}

bool MqttSubscriber::waitSubscribed(int ms)
{
    return waitUntil(
        this, &MqttSubscriber::changed,
        [this] {
            // subscribed_ is written on the library's thread, hence the lock.
            QMutexLocker lock(&mutex_);
            return subscribed_;
        },
        ms);
}

} // namespace nxf::test
