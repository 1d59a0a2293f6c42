/*
 * Publishes to one broker through libmosquitto without a thread of its own: QSocketNotifiers watch
 * the socket, a one-second timer drives the keep-alive, and each call into the library is followed
 * by afterCall(), which acts on what the callbacks only recorded. Plain messages wait in a bounded
 * queue that drops its oldest, retained ones keep the latest payload per topic, and pump() sends
 * both, retained first, while fewer than kInFlightLimit are unacknowledged. A lost connection is
 * retried with a doubling delay; finish() flushes, announces offline and disconnects within one
 * deadline.
 */
#include "gateway/mqtt_publisher.h"

#include "common/event_wait.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mosquitto.h>
#include <utility>

namespace nxf {

namespace {

constexpr int kKeepAliveSeconds = 30;
const QByteArray kOnline = QByteArrayLiteral("online");
const QByteArray kOffline = QByteArrayLiteral("offline");

// libmosquitto wants one init per process (it sets up its TLS library), before any client.
void initLibraryOnce()
{
    // The static's initialiser runs once per process; cleanup is left to atexit.
    static const bool done = [] {
        mosquitto_lib_init();
        std::atexit([] { mosquitto_lib_cleanup(); });
        return true;
    }();
    (void)done;
}

QString errorText(int rc)
{
    // MOSQ_ERR_ERRNO means the reason is in errno, so it is read at once.
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(mosquitto_strerror(rc));
}

} // namespace

MqttPublisher::MqttPublisher(const MqttTarget& target, QObject* parent) : QObject(parent), target_(target)
{
    initLibraryOnce();
    // A clean session: the broker need not remember this publisher; what is unacknowledged when the
    // connection drops is sent again by the client after it reconnects.
    client_ = mosquitto_new(nullptr, true, this);
    if (!client_) {
        setupError_ = tr("The MQTT client could not be created.");
        return;
    }
    mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(client_, &MqttPublisher::onConnect);
    mosquitto_disconnect_callback_set(client_, &MqttPublisher::onDisconnect);
    mosquitto_publish_callback_set(client_, &MqttPublisher::onPublish);
    const QByteArray statusTopic = topicOf(QStringLiteral("status"));
    // If the connection ends without DISCONNECT, the broker publishes "offline" retained on the
    // status topic at QoS 1.
    mosquitto_will_set(client_, statusTopic.constData(), int(kOffline.size()), kOffline.constData(), 1, true);
    if (!target_.user.isEmpty()) {
        const QByteArray user = target_.user.toUtf8();
        const QByteArray password = target_.password.toUtf8();
        // An empty password is passed as null rather than as an empty text.
        mosquitto_username_pw_set(client_, user.constData(),
                                  target_.password.isEmpty() ? nullptr : password.constData());
    }
    if (target_.tls) {
        const QByteArray caFile = target_.caFile.toLocal8Bit();
        // Without a CA file, the system certificate directory is used.
        const int rc = target_.caFile.isEmpty()
                           ? mosquitto_tls_set(client_, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr)
                           : mosquitto_tls_set(client_, caFile.constData(), nullptr, nullptr, nullptr, nullptr);
        // start() reports a setup error and never connects.
        if (rc != MOSQ_ERR_SUCCESS)
            setupError_ = tr("TLS could not be set up: %1").arg(errorText(rc));
    }
    keepAliveTimer_.setInterval(1000);
    connect(&keepAliveTimer_, &QTimer::timeout, this, [this] {
        mosquitto_loop_misc(client_);
        afterCall();
    });
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &MqttPublisher::connectNow);
}

MqttPublisher::~MqttPublisher()
{
    // The notifiers go before the client whose socket they watch.
    delete readWatch_;
    delete writeWatch_;
    // Closes the socket without DISCONNECT: the broker publishes the last will.
    if (client_)
        mosquitto_destroy(client_);
}

void MqttPublisher::start()
{
    if (!setupError_.isEmpty()) {
        emit disconnected(setupError_);
        return;
    }
    closing_ = false;
    connectNow();
}

QByteArray MqttPublisher::topicOf(const QString& subtopic) const
{
    return (target_.prefix + QLatin1Char('/') + subtopic).toUtf8();
}

void MqttPublisher::connectNow()
{
    // No attempt during a close, while connected, or while a socket is already watched for an
    // attempt under way.
    if (closing_ || connected_ || readWatch_)
        return;
    // The TCP connection is made without blocking; the CONNACK arrives through the socket.
    const QByteArray host = target_.host.toUtf8();
    // The first attempt gives host, port and keep-alive; later ones reconnect with those same
    // values.
    const int rc = attempted_ ? mosquitto_reconnect_async(client_)
                              : mosquitto_connect_async(client_, host.constData(), target_.port, kKeepAliveSeconds);
    attempted_ = true;
    // A success without a socket counts as a failure too.
    if (rc != MOSQ_ERR_SUCCESS || mosquitto_socket(client_) < 0) {
        connectionLost(errorText(rc));
        return;
    }
    watchSocket();
}

void MqttPublisher::watchSocket()
{
    const int fd = mosquitto_socket(client_);
    readWatch_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(readWatch_, &QSocketNotifier::activated, this, [this] {
        mosquitto_loop_read(client_, 1);
        afterCall();
    });
    writeWatch_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(writeWatch_, &QSocketNotifier::activated, this, [this] {
        mosquitto_loop_write(client_, 1);
        afterCall();
    });
    // Write readiness is watched only while the library has data to send; a writable socket would
    // otherwise wake the loop on every pass.
    updateWriteWatch();
    keepAliveTimer_.start();
}

void MqttPublisher::dropSocket()
{
    // Called from the notifiers' own slots: they go once control is back in the event loop.
    for (QSocketNotifier* watch : {readWatch_, writeWatch_}) {
        if (watch) {
            watch->setEnabled(false);
            watch->deleteLater();
        }
    }
    readWatch_ = nullptr;
    writeWatch_ = nullptr;
    keepAliveTimer_.stop();
}

void MqttPublisher::updateWriteWatch()
{
    if (writeWatch_)
        writeWatch_->setEnabled(mosquitto_want_write(client_));
}

void MqttPublisher::scheduleRetry()
{
    // Only one retry is pending at a time; each delay doubles the next up to kLastRetryMs, and a
    // connect resets it to kFirstRetryMs.
    if (closing_ || retryTimer_.isActive())
        return;
    retryTimer_.start(retryMs_);
    retryMs_ = std::min(retryMs_ * 2, kLastRetryMs);
}

void MqttPublisher::connectionLost(const QString& reason)
{
    dropSocket();
    const bool wasConnected = std::exchange(connected_, false);
    if (closing_) {
        emit changed();
        return;
    }
    scheduleRetry();
    // disconnected() comes for the loss of a working connection or for the first of a run of
    // failed attempts; later failures stay quiet until a connect succeeds.
    if (wasConnected || !lossReported_) {
        lossReported_ = true;
        emit disconnected(reason);
    }
    emit changed();
}

void MqttPublisher::afterCall()
{
    // The events are taken and cleared first, so what later library calls record waits for the
    // next afterCall().
    Events events = std::exchange(events_, Events{});
    // A failed keep-alive or a closed socket without a callback still ends the connection.
    if (!events.lost && readWatch_ && mosquitto_socket(client_) < 0) {
        events.lost = true;
        events.reason = tr("The connection was lost.");
    }
    if (events.connected) {
        connected_ = true;
        lossReported_ = false;
        retryMs_ = kFirstRetryMs;
        // After the client has sent again what was unacknowledged before the loss, so that the
        // order on the wire stays the order of publish().
        sendStatus(kOnline);
        pump();
        emit connected();
    }
    // A connect and a loss met in one call are both acted on, the connect first.
    if (events.lost) {
        connectionLost(events.reason);
        return;
    }
    updateWriteWatch();
    if (events.acknowledged) {
        pump();
        emit changed();
    }
}

void MqttPublisher::publish(const QString& subtopic, const QByteArray& payload, bool retained)
{
    const QByteArray topic = topicOf(subtopic);
    // A retained topic seen first joins the order; a later payload replaces the waiting one in
    // place, so answering then silent for one address sends only silent.
    if (retained) {
        if (retained_.find(topic) == retained_.end())
            retainedOrder_.push_back(topic);
        retained_[topic] = payload;
    } else {
        queue_.push_back(Message{topic, payload});
        // With a limit of 3 and a fourth message queued, the oldest is popped and dropped_ grows
        // by 1.
        while (int(queue_.size()) > queueLimit_) {
            queue_.pop_front();
            ++dropped_;
        }
    }
    pump();
}

bool MqttPublisher::send(const Message& message, bool retained, int* mid)
{
    return mosquitto_publish(client_, mid, message.topic.constData(), int(message.payload.size()),
                             message.payload.constData(), 1, retained)
           == MOSQ_ERR_SUCCESS;
}

void MqttPublisher::sendStatus(const QByteArray& status)
{
    int mid = 0;
    if (send(Message{topicOf(QStringLiteral("status")), status}, true, &mid))
        ownInFlight_.insert(mid);
}

void MqttPublisher::pump()
{
    if (!connected_)
        return;
    // The publisher's own status messages count toward the limit but are tracked apart, so they
    // are never counted as published.
    while (int(inFlight_.size() + ownInFlight_.size()) < kInFlightLimit) {
        int mid = 0;
        if (!retainedOrder_.empty()) {
            const QByteArray topic = retainedOrder_.front();
            // A refused send leaves the message at the head for the next pump().
            if (!send(Message{topic, retained_[topic]}, true, &mid))
                break;
            retainedOrder_.erase(retainedOrder_.begin());
            retained_.erase(topic);
        } else if (!queue_.empty()) {
            if (!send(queue_.front(), false, &mid))
                break;
            queue_.pop_front();
        } else {
            break;
        }
        // mosquitto_publish() fills mid, which onPublish() later matches.
        inFlight_.insert(mid);
    }
    updateWriteWatch();
}

int MqttPublisher::queued() const { return int(queue_.size() + retained_.size() + inFlight_.size()); }

// Each wait gets what is left of one deadline: first for a connection with nothing queued, then
// for the offline status to be acknowledged, then for the socket to go after DISCONNECT.
void MqttPublisher::finish(int deadlineMs)
{
    const QDeadlineTimer deadline(deadlineMs);
    const auto left = [&deadline] { return int(std::max<qint64>(deadline.remainingTime(), 0)); };
    // With no attempt made there is nothing to flush; the publisher only closes.
    if (client_ && attempted_) {
        waitUntil(
            this, &MqttPublisher::changed, [this] { return connected_ && queued() == 0; }, left());
        if (connected_) {
            sendStatus(kOffline);
            updateWriteWatch();
            waitUntil(
                this, &MqttPublisher::changed, [this] { return !connected_ || ownInFlight_.empty(); }, left());
        }
        // closing_ is set before disconnecting, so connectionLost() neither retries nor emits
        // disconnected().
        closing_ = true;
        retryTimer_.stop();
        if (readWatch_) {
            // DISCONNECT tells the broker to forget the last will.
            mosquitto_disconnect(client_);
            afterCall();
            waitUntil(
                this, &MqttPublisher::changed, [this] { return readWatch_ == nullptr; }, left());
            dropSocket();
            connected_ = false;
        }
    }
    closing_ = true;
    retryTimer_.stop();
    emit finished();
}

void MqttPublisher::onConnect(mosquitto*, void* self, int rc)
{
    auto* publisher = static_cast<MqttPublisher*>(self);
    // A refusal is kept so that the disconnect after it gives the broker's reason rather than a
    // bare error code.
    if (rc == 0) {
        publisher->events_.connected = true;
        publisher->refusal_.clear();
    } else {
        publisher->refusal_ =
            tr("The broker refused the connection: %1").arg(QString::fromUtf8(mosquitto_connack_string(rc)));
    }
}

void MqttPublisher::onDisconnect(mosquitto*, void* self, int rc)
{
    auto* publisher = static_cast<MqttPublisher*>(self);
    publisher->events_.lost = true;
    publisher->events_.reason = !publisher->refusal_.isEmpty() ? publisher->refusal_ : errorText(rc);
}

void MqttPublisher::onPublish(mosquitto*, void* self, int mid)
{
    auto* publisher = static_cast<MqttPublisher*>(self);
    // An acknowledged reading counts as published; any other mid belongs to a status message of
    // the publisher's own.
    if (publisher->inFlight_.erase(mid) > 0)
        ++publisher->published_;
    else
        publisher->ownInFlight_.erase(mid);
    publisher->events_.acknowledged = true;
}

} // namespace nxf
