#pragma once
// A pseudo terminal for the simulator: the terminal program opens the slave side like a serial
// port, the simulator reads and writes the master side. The simulator keeps a slave descriptor
// open itself, so the line stays up while the terminal closes and reopens the port. Optionally a
// symbolic link at a chosen path points to the slave; it is removed again when the link closes.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace nxf::sim {

class PtyLink : public QObject {
    Q_OBJECT
public:
    explicit PtyLink(QObject* parent = nullptr);
    ~PtyLink() override;

    // Creates the pty (slave in raw mode). False with a message on failure.
    bool open(QString* error);
    // Creates a symbolic link at `path` to the slave, replacing a stale link (never another file).
    bool linkAt(const QString& path, QString* error);
    QString slavePath() const { return slavePath_; }

    void write(const QByteArray& bytes);

signals:
    void received(const QByteArray& bytes);

private:
    void readAvailable();
    void writePending();
    void close();

    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QString linkPath_;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    QByteArray unsent_;
};

} // namespace nxf::sim
