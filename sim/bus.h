#pragma once
// The serial line the instruments hang on. RS-485: up to 64 addressed instruments; a command is
// "!" + two hex digits + "," + command and the addressed instrument answers "!" + its address +
// "," + payload + CR LF (address 00 reaches every instrument and none answers). RS-232: one
// instrument takes the bare command and answers payload + CR LF.

#include "sim/instrument.h"
#include "sim/line_assembler.h"

#include <QByteArrayList>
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
    // Every Nth reply is preceded by kGarbageLine (0: never).
    int garbageEvery = 0;
    // RS-232: a ">" prompt before each reply.
    bool prompt = false;
};

class Bus {
public:
    static constexpr int kMaxInstruments = 64;
    static const QByteArray kGarbageLine;

    explicit Bus(BusOptions options);

    // Puts an instrument on the line; RS-232 takes one, RS-485 up to 64 with distinct addresses.
    // Returns false when it does not fit.
    bool add(std::unique_ptr<Instrument> instrument);
    Instrument* find(const QString& address) const;
    const BusOptions& options() const { return options_; }

    // The command lines these bytes complete.
    QByteArrayList feed(const QByteArray& bytes) { return lines_.feed(bytes); }
    // The bytes that go back on the line for one command line, or nothing (silence).
    std::optional<QByteArray> respond(const QByteArray& line);

private:
    bool isSilent(const QString& address) const;
    std::optional<QByteArray> respondAddressed(const QByteArray& line);
    QByteArray frame(const QByteArray& payload);

    BusOptions options_;
    LineAssembler lines_;
    std::vector<std::unique_ptr<Instrument>> instruments_;
    int replies_ = 0;
};

// True for two hexadecimal digits.
bool isBusAddress(const QString& text);

} // namespace nxf::sim
