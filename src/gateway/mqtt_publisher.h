#pragma once
// Publishes readings to an MQTT broker with libmosquitto, driven by the Qt event loop through the
// client's socket (no thread of the library's own). Monitoring never waits for the broker: while it
// is away messages wait in a bounded queue (the oldest go first when it is full, and are counted)
// and the client reconnects with a growing delay. Retained messages (the status topics) are kept
// apart, the newest per topic, never dropped for space, and go first after each connection.

#include "gateway/mqtt_target.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <map>
#include <set>
#include <vector>

class QSocketNotifier;
struct mosquitto;

namespace nxf {

class MqttPublisher : public QObject {
    Q_OBJECT
public:
    static constexpr int kQueueLimit = 10000;
    // Messages handed to the client at once and not yet acknowledged; the rest wait in our queue,
    // where the limit and the order of retained messages apply.
    static constexpr int kInFlightLimit = 20;
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLastRetryMs = 30000;

    explicit MqttPublisher(const MqttTarget& target, QObject* parent = nullptr);
    ~MqttPublisher() override;
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Connects; reconnects by itself from then on. Messages published before wait in the queue.
    void start();
    // Topic below the prefix ("0A", "0A/status", "status"); QoS 1.
    void publish(const QString& subtopic, const QByteArray& payload, bool retained = false);
    // Waits in the event loop, up to `deadlineMs`, for every message to be acknowledged, then
    // publishes "offline" (retained) to PREFIX/status, disconnects cleanly (so that the broker does
    // not send the last will) and emits finished() before it returns.
    void finish(int deadlineMs);

    void setQueueLimit(int limit) { queueLimit_ = limit > 0 ? limit : 1; }
    bool isConnected() const { return connected_; }
    quint64 published() const { return published_; } // acknowledged by the broker (PUBACK)
    quint64 dropped() const { return dropped_; }     // taken out of a full queue
    int queued() const;                              // not yet acknowledged

signals:
    void connected(); // each (re)connection
    // The broker was lost, or the first attempt after start() failed; reconnecting goes on.
    void disconnected(const QString& reason);
    void changed(); // published(), queued() or the connection changed
    void finished();

private:
    struct Message {
        QByteArray topic;
        QByteArray payload;
    };

    // What libmosquitto's callbacks saw during one call into it; acted on once the call has
    // returned, so that no signal is emitted while the library holds its callback lock.
    struct Events {
        bool connected = false;
        bool lost = false;
        bool acknowledged = false;
        QString reason;
    };

    void connectNow();
    void scheduleRetry();
    void watchSocket();
    void dropSocket();
    void updateWriteWatch();
    void afterCall();
    void connectionLost(const QString& reason);
    void pump();
    bool send(const Message& message, bool retained, int* mid);
    void sendStatus(const QByteArray& status); // "online"/"offline", outside the queue
    QByteArray topicOf(const QString& subtopic) const;

    static void onConnect(mosquitto*, void* self, int rc);
    static void onDisconnect(mosquitto*, void* self, int rc);
    static void onPublish(mosquitto*, void* self, int mid);

    MqttTarget target_;
    mosquitto* client_ = nullptr;
    QSocketNotifier* readWatch_ = nullptr;
    QSocketNotifier* writeWatch_ = nullptr;
    QTimer keepAliveTimer_;
    QTimer retryTimer_;
    int retryMs_ = kFirstRetryMs;
    Events events_;
    QString setupError_;     // the client could not be set up (TLS files); nothing connects
    bool attempted_ = false; // connect_async was called once; later attempts reconnect
    bool connected_ = false;
    bool lossReported_ = false; // the current outage was reported by disconnected()
    bool closing_ = false;      // finish() sent DISCONNECT; no more reconnecting
    QString refusal_;           // why the broker refused the last CONNECT

    int queueLimit_ = kQueueLimit;
    std::deque<Message> queue_;
    std::map<QByteArray, QByteArray> retained_; // newest payload per topic, waiting
    std::vector<QByteArray> retainedOrder_;     // topics of retained_, oldest first
    std::set<int> inFlight_;                    // message ids handed over, not yet acknowledged
    std::set<int> ownInFlight_;                 // our own "online"/"offline"
    quint64 published_ = 0;
    quint64 dropped_ = 0;
};

} // namespace nxf
