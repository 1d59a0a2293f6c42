#pragma once
// The real mosquitto broker and a subscriber for tests of MQTT publishing. The broker listens on a
// free port of 127.0.0.1 with persistence in a temporary directory, so that it can be stopped and
// started again on the same port with its sessions kept. The subscriber runs libmosquitto's own
// thread, apart from the event-loop client under test, and keeps a session (fixed client id, clean
// session off, QoS 1) so that what was published while the broker was away still reaches it.

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace nxf::test {

class MosquittoBroker {
public:
    // With a user, the broker takes only that user and password (a password file).
    explicit MosquittoBroker(const QString& user = {}, const QString& password = {});
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    static bool available();
    // Starts the broker and waits until it listens; false when it did not within 10 s.
    bool start();
    // SIGTERM (the broker saves its sessions) and waits for the exit.
    bool stop();
    bool running() const { return process_.state() == QProcess::Running; }
    int port() const { return port_; }
    QString url(const QString& prefix) const;
    QString log() const { return log_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString log_;
    int port_ = 0;
};

class MqttSubscriber : public QObject {
    Q_OBJECT
public:
    struct Received {
        QString topic;
        QByteArray payload;
        bool retained = false;
        int qos = 0;
    };

    // Subscribes to `filter` with QoS 1 on 127.0.0.1:port, and again after each reconnection.
    MqttSubscriber(int port, const QString& filter, const QString& clientId, const QString& user = {},
                   const QString& password = {});
    ~MqttSubscriber() override;

    std::vector<Received> received() const;
    std::vector<Received> receivedOn(const QString& topic) const;
    // Waits in the event loop until `done` holds for what arrived, at most `ms`.
    bool waitFor(const std::function<bool(const std::vector<Received>&)>& done, int ms = 10000);
    bool waitSubscribed(int ms = 10000);

signals:
    void changed();

private:
    static void onConnect(mosquitto*, void* self, int rc);
    static void onSubscribe(mosquitto*, void* self, int mid, int count, const int* granted);
    static void onMessage(mosquitto*, void* self, const mosquitto_message* message);
    void notify();

    mosquitto* client_ = nullptr;
    QByteArray filter_;
    mutable QMutex mutex_;
    std::vector<Received> received_;
    bool subscribed_ = false;
};

} // namespace nxf::test
