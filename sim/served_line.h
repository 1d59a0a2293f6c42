#pragma once
// The simulator's end of the serial line: a pty (optionally reached through a symbolic link)
// whose bytes a LineServer answers. The line can be unplugged, as when a USB adapter is pulled:
// the pty closes, so the terminal's open port fails, and its link goes. Unplugging happens on
// request (SIGUSR1) or once after a number of commands; if asked, a new pty comes back at the same
// link some time later, so the terminal can reconnect. The instruments keep their state meanwhile.

#include "sim/line_server.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace nxf::sim {

class PtyLink;

struct LinePresence {
    QString linkPath;       // symbolic link to the pty (empty: none)
    int vanishAfter = 0;    // unplug once this many commands have been served (0: never)
    int returnAfterMs = -1; // plug a new pty in this long after an unplug (negative: never)
};

class ServedLine : public QObject {
    Q_OBJECT
public:
    static constexpr int kUnplugGraceMs = 200;

    ServedLine(Bus& bus, const LineTiming& timing, const LinePresence& presence, QObject* parent = nullptr);
    ~ServedLine() override;

    // Opens a new pty and its link; emits serving() on success.
    bool plugIn(QString* error);
    // Closes the pty now and drops what was on the line; emits vanished(). Nothing when down.
    void unplug();
    bool isUp() const { return link_ != nullptr; }

signals:
    void serving(const QString& ptyPath);
    void vanished();
    void returnFailed(const QString& error);

private:
    void countServed();
    void plugBackIn();

    LinePresence presence_;
    LineServer server_;
    std::unique_ptr<PtyLink> link_;
    QTimer returnTimer_;
    int served_ = 0;
};

} // namespace nxf::sim
