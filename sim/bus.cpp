/*
 * Simulates the serial line. `respond` takes one received line. In RS-485 mode it parses the
 * "!"+address+"," prefix and either broadcasts the command or routes it to one instrument; in
 * RS-232 mode it passes the whole line to the single instrument. `answer` applies the configured
 * muted commands and reply overrides before the instrument is asked. `impostorLines` adds answers
 * from instruments listed as impostors. `frame` wraps each real answer with its address or prompt
 * and steps `faults_`, whose garbage, misaddressing and hold time then shape that reply.
 */
#include "sim/bus.h"

namespace nxf::sim {

namespace {

// Commands sent to this address reach every non-silent instrument and never produce a reply.
const QString kBroadcast = QStringLiteral("00");

} // namespace

bool isBusAddress(const QString& text)
{
    if (text.size() != 2)
        return false;
    for (const QChar c : text) {
        // `isDigit` also accepts non-ASCII digits, so the check above 127 keeps only '0'-'9'.
        // Lowercase letters pass through `toUpper`. For example, "0a" is true and "0G" is false.
        if (!(c.isDigit() || (c.toUpper() >= u'A' && c.toUpper() <= u'F')) || c.unicode() > 127)
            return false;
    }
    return true;
}

// `faults_` is built from `options_.faults`, not from `options`. `options_` is declared first, so
// it already holds the moved-in value while `options` is moved-from.
Bus::Bus(BusOptions options) : options_(std::move(options)), faults_(options_.faults) {}

bool Bus::add(std::unique_ptr<Instrument> instrument)
{
    // RS-232 is full once any instrument is on the line; RS-485 is full at `kMaxInstruments`.
    const bool full =
        options_.wiring == Wiring::Rs232 ? !instruments_.empty() : int(instruments_.size()) >= kMaxInstruments;
    // Addresses clash case-insensitively, so "0a" is rejected when "0A" is present. A rejected
    // instrument is destroyed together with the by-value parameter.
    if (full || !instrument || find(instrument->address()))
        return false;
    instruments_.push_back(std::move(instrument));
    return true;
}

Instrument* Bus::find(const QString& address) const
{
    for (const auto& i : instruments_) {
        // The first instrument whose address matches, ignoring case, wins.
        if (i->address().compare(address, Qt::CaseInsensitive) == 0)
            return i.get();
    }
    return nullptr;
}

bool Bus::isSilent(const QString& address) const
{
    // RS-232 ignores the address, so `respond` passes an empty one.
    if (options_.wiring == Wiring::Rs232)
        return !options_.silent.isEmpty();
    return options_.silent.contains(address, Qt::CaseInsensitive);
}

std::optional<Reply> Bus::respond(const QByteArray& line)
{
    if (options_.wiring == Wiring::Rs485)
        return respondAddressed(line);
    if (instruments_.empty() || isSilent(QString()))
        return std::nullopt;
    // In RS-232 mode the front instrument is the only one `add` allows.
    const std::optional<QByteArray> payload = answer(*instruments_.front(), line);
    if (!payload)
        return std::nullopt;
    return frame(*instruments_.front(), *payload);
}

std::optional<Reply> Bus::respondAddressed(const QByteArray& line)
{
    // "!" + two characters + "," needs at least four bytes. An empty command after the comma makes
    // `handle` return nothing.
    if (line.size() < 4 || line[0] != '!' || line[3] != ',')
        return std::nullopt;
    const QString address = QString::fromLatin1(line.mid(1, 2));
    if (!isBusAddress(address))
        return std::nullopt;
    const QByteArray command = line.mid(4);
    // A broadcast calls `handle` directly, so muted commands, reply overrides, impostors and
    // `frame`'s faults all play no part, and every answer is discarded.
    if (address == kBroadcast) {
        for (const auto& i : instruments_) {
            if (!isSilent(i->address()))
                i->handle(command);
        }
        return std::nullopt;
    }
    Instrument* target = find(address);
    // A silent target is treated as absent, but impostors can still answer in its place.
    if (target && isSilent(target->address()))
        target = nullptr;
    const std::optional<QByteArray> payload = target ? answer(*target, command) : std::nullopt;
    // With no target, the null pointer excludes no instrument from the impostor scan.
    const QByteArray impostors = impostorLines(address, target, command);
    if (!payload) {
        if (impostors.isEmpty())
            return std::nullopt;
        // Impostor-only lines bypass `frame`: they carry no hold, no garbage, and do not step
        // `faults_`.
        return Reply{impostors, 0};
    }
    Reply reply = frame(*target, *payload);
    // Impostor lines follow the target's framed line, after its CR LF.
    reply.bytes += impostors;
    return reply;
}

std::optional<QByteArray> Bus::answer(Instrument& from, const QByteArray& command) const
{
    // In RS-232 mode fault matches see an empty address.
    const QString at = options_.wiring == Wiring::Rs485 ? from.address() : QString();
    // Muting is checked before overrides, so a command both muted and overridden stays silent.
    // Among overrides, the first match wins.
    for (const CommandMatch& m : options_.faults.muted) {
        if (m.matches(at, command))
            return std::nullopt;
    }
    for (const ReplyOverride& r : options_.faults.replies) {
        if (r.match.matches(at, command))
            return r.payload;
    }
    return from.handle(command);
}

QByteArray Bus::impostorLines(const QString& asked, const Instrument* target, const QByteArray& command)
{
    QByteArray lines;
    for (const auto& i : instruments_) {
        // Only the target is excluded; the silent list is not consulted here.
        if (i.get() == target || !options_.faults.impostors.contains(i->address(), Qt::CaseInsensitive))
            continue;
        if (const std::optional<QByteArray> payload = answer(*i, command))
            lines += '!' + asked.toUpper().toLatin1() + ',' + *payload + "\r\n";
    }
    return lines;
}

Reply Bus::frame(const Instrument& from, const QByteArray& payload)
{
    // The fault state advances once per framed reply, before `wrongAddress`, `garbageBefore` and
    // `holdMs` are queried for it.
    faults_.nextReply();
    QByteArray line;
    QString holder;
    if (options_.wiring == Wiring::Rs485) {
        holder = from.address();
        const QString shown = faults_.wrongAddress() ? otherAddress(holder) : holder;
        line = '!' + shown.toLatin1() + ',' + payload;
    } else {
        // In RS-232 mode `holder` stays empty, and that empty string is what `holdMs` receives.
        line = (options_.prompt ? QByteArrayLiteral(">") : QByteArray()) + payload;
    }
    return Reply{faults_.garbageBefore() + line + "\r\n", faults_.holdMs(holder)};
}

// The address a misdirected reply carries: the next instrument's on the bus, or with one
// instrument the next address up (never the broadcast address 00).
QString Bus::otherAddress(const QString& address) const
{
    for (std::size_t i = 0; i < instruments_.size(); ++i) {
        // The comparison is case-sensitive. The index wraps, so the last instrument's replies
        // carry the first one's address.
        if (instruments_[i]->address() == address && instruments_.size() > 1)
            return instruments_[(i + 1) % instruments_.size()]->address();
    }
    // For example, "0A" gives 10 % 255 + 1 = 11, which is "0B". "FF" gives 0 + 1, which is "01",
    // and "FE" gives "FF".
    const int next = address.toInt(nullptr, 16) % 0xFF + 1;
    return QStringLiteral("%1").arg(next, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace nxf::sim
