/*
 * Answers, for the reply last counted by nextReply, which faults apply: due() tests the counter
 * against each "every N" option, garbageBefore builds the bytes sent ahead of the reply, and
 * holdMs gives its delay. Only the stray bytes draw on the seeded engine. The two free functions
 * parse option texts into matches and overrides.
 */
#include "sim/line_faults.h"

#include <cctype>

namespace nxf::sim {

const QByteArray LineFaults::kGarbageLine = QByteArrayLiteral("#~#~#\r\n");

LineFaults::LineFaults(FaultOptions options) : options_(std::move(options)), engine_(options_.seed) {}

QByteArray LineFaults::garbageBefore()
{
    QByteArray bytes;
    if (due(options_.garbageLineEvery))
        bytes += kGarbageLine;
    if (due(options_.garbageBytesEvery)) {
        std::uniform_int_distribution<int> count(1, kMaxStrayBytes);
        // Any byte but the line feed, which would end them as a line of their own.
        std::uniform_int_distribution<int> byte(0, 254);
        for (int n = count(engine_); n > 0; --n) {
            const int b = byte(engine_);
            // Draws above 9 shift up by one, so 0 to 254 covers every byte value except 10: 9
            // stays 9, 10 becomes 11 and 254 becomes 255.
            bytes += char(b >= '\n' ? b + 1 : b);
        }
    }
    return bytes;
}

bool parseCommandMatch(const QString& text, CommandMatch* match)
{
    const qsizetype colon = text.indexOf(u':');
    // With no colon, colon is -1, so the whole text becomes the command; "a1:f" gives address "A1"
    // and command "f".
    match->address = colon < 0 ? QString() : text.left(colon).trimmed().toUpper();
    match->command = text.mid(colon + 1).toLatin1();
    return !match->command.isEmpty() && (colon < 0 || match->address.size() == 2);
}

bool parseReplyOverride(const QString& text, ReplyOverride* override)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0 || !parseCommandMatch(text.left(equals), &override->match))
        return false;
    const QByteArray raw = text.mid(equals + 1).toLatin1();
    QByteArray payload;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            payload += raw[i];
        } else if (raw.mid(i + 1, 1) == "\\") {
            payload += '\\';
            ++i;
        } else if (raw.mid(i + 1, 1) == "x" && i + 3 < raw.size()) {
            const QByteArray hex = raw.mid(i + 2, 2);
            if (!std::isxdigit(static_cast<unsigned char>(hex[0]))
                || !std::isxdigit(static_cast<unsigned char>(hex[1])))
                return false;
            payload += char(hex.toInt(nullptr, 16));
            i += 3;
        } else {
            return false;
        }
    }
    override->payload = payload;
    return true;
}

int LineFaults::holdMs(const QString& address) const
{
    const bool listed = address.isEmpty() ? !options_.staleAddresses.isEmpty()
                                          : options_.staleAddresses.contains(address, Qt::CaseInsensitive);
    return listed || due(options_.staleEvery) ? options_.staleMs : 0;
}

} // namespace nxf::sim
