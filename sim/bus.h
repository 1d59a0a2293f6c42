#pragma once
// The serial line the instruments hang on. RS-485: up to 64 addressed instruments; a command is
// "!" + two hex digits + "," + command and the addressed instrument answers "!" + its address +
// "," + payload + CR LF (address 00 reaches every instrument and none answers). RS-232: one
// instrument takes the bare command and answers payload + CR LF. The line's faults
// (line_faults.h) are added to the replies here.

#include "sim/instrument.h"
#include "sim/line_faults.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace nxf::sim {

enum class Wiring { Rs232, Rs485 };

struct BusOptions {
    Wiring wiring = Wiring::Rs232;
    // Addresses that never answer. In RS-232 mode any entry silences the one instrument.
    QStringList silent;
    // RS-232: a ">" prompt before each reply.
    bool prompt = false;
    FaultOptions faults;
};

// The bytes that go back on the line for one command, and how long they are held back first.
struct Reply {
    QByteArray bytes;
    int holdMs = 0;
};

class Bus {
public:
    static constexpr int kMaxInstruments = 64;

    explicit Bus(BusOptions options);

    // Puts an instrument on the line; RS-232 takes one, RS-485 up to 64 with distinct addresses.
    // Returns false when it does not fit.
    bool add(std::unique_ptr<Instrument> instrument);
    Instrument* find(const QString& address) const;
    const std::vector<std::unique_ptr<Instrument>>& instruments() const { return instruments_; }
    const BusOptions& options() const { return options_; }

    // The reply to one command line, or nothing (silence).
    std::optional<Reply> respond(const QByteArray& line);

private:
    bool isSilent(const QString& address) const;
    std::optional<Reply> respondAddressed(const QByteArray& line);
    // The instrument's answer to a bare command, after the chosen replies and muted commands.
    std::optional<QByteArray> answer(Instrument& from, const QByteArray& command) const;
    // What impostors add: each answers under the asked address as if it were asked.
    QByteArray impostorLines(const QString& asked, const Instrument* target, const QByteArray& command);
    Reply frame(const Instrument& from, const QByteArray& payload);
    QString otherAddress(const QString& address) const;

    BusOptions options_;
    LineFaults faults_;
    std::vector<std::unique_ptr<Instrument>> instruments_;
};

// True for two hexadecimal digits.
bool isBusAddress(const QString& text);

} // namespace nxf::sim
