#pragma once
// Faults of an imperfect line, added to the replies: a garbage line, stray bytes that end in no
// line (so they run into the reply after them), a reply under another instrument's address, and a
// reply held back past the terminal's 2000 ms reply time-out. "Every Nth reply" counts the replies
// that go on the line; silence is no reply.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <random>

namespace nxf::sim {

struct FaultOptions {
    int garbageLineEvery = 0;     // every Nth reply is preceded by kGarbageLine
    int garbageBytesEvery = 0;    // every Nth reply is preceded by stray bytes without a line feed
    int wrongAddressEvery = 0;    // RS-485: every Nth reply carries another instrument's address
    QStringList staleAddresses;   // these instruments answer late (RS-232: any entry)
    int staleEvery = 0;           // every Nth reply comes late
    int staleMs = 2500;           // how late a late reply comes
    quint32 seed = 1;             // of the stray bytes
};

class LineFaults {
public:
    static const QByteArray kGarbageLine;
    static constexpr int kMaxStrayBytes = 8;

    explicit LineFaults(FaultOptions options);

    const FaultOptions& options() const { return options_; }

    // Counts one more reply; the questions after it are about that reply.
    void nextReply() { ++replies_; }
    bool wrongAddress() const { return due(options_.wrongAddressEvery); }
    // What goes on the line just before the reply: a garbage line and/or stray bytes.
    QByteArray garbageBefore();
    // How long the reply of the instrument at `address` is held back (0: not at all). An empty
    // address is the one instrument of an RS-232 line.
    int holdMs(const QString& address) const;

private:
    bool due(int every) const { return every > 0 && replies_ % every == 0; }

    FaultOptions options_;
    std::mt19937 engine_;
    long long replies_ = 0;
};

} // namespace nxf::sim
