#pragma once
// Faults of an imperfect line, added to the replies: a garbage line, stray bytes that end in no
// line (so they run into the reply after them), a reply under another instrument's address, and a
// reply held back past the terminal's 2000 ms reply time-out. "Every Nth reply" counts the replies
// that go on the line; silence is no reply. A hostile instrument goes further: chosen commands are
// answered with given bytes (markup, control bytes, half a number) or not at all, and an impostor
// answers every command on the line under the asked address, beside the instrument asked.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <random>

namespace nxf::sim {

// One command of one instrument (an empty address: of every instrument). The command is the bare
// one, without the RS-485 prefix, in either case as the instruments take it: "f", "TR".
struct CommandMatch {
    QString address;
    QByteArray command;

    bool matches(const QString& at, const QByteArray& bare) const
    {
        return bare.compare(command, Qt::CaseInsensitive) == 0
               && (address.isEmpty() || address.compare(at, Qt::CaseInsensitive) == 0);
    }
};

struct ReplyOverride {
    CommandMatch match;
    QByteArray payload; // answered instead of the instrument's own reply
};

struct FaultOptions {
    int garbageLineEvery = 0;     // every Nth reply is preceded by kGarbageLine
    int garbageBytesEvery = 0;    // every Nth reply is preceded by stray bytes without a line feed
    int wrongAddressEvery = 0;    // RS-485: every Nth reply carries another instrument's address
    QStringList staleAddresses;   // these instruments answer late (RS-232: any entry)
    int staleEvery = 0;           // every Nth reply comes late
    int staleMs = 2500;           // how late a late reply comes
    quint32 seed = 1;             // of the stray bytes
    QList<ReplyOverride> replies; // chosen commands answered with chosen bytes
    QList<CommandMatch> muted;    // chosen commands never answered
    QStringList impostors;        // RS-485: these instruments also answer for every address
};

// Reads "[ADDRESS:]COMMAND" into `match`. False when there is no command.
bool parseCommandMatch(const QString& text, CommandMatch* match);
// Reads "[ADDRESS:]COMMAND=TEXT", where TEXT may hold \xHH (any byte) and \\ (a backslash).
// False when the form or an escape is wrong.
bool parseReplyOverride(const QString& text, ReplyOverride* override);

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
