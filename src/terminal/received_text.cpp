#include "terminal/received_text.h"

namespace nxf {

ReceivedText processReceived(const QString& chunk)
{
    ReceivedText out;
    // A backspace takes back the character before it; one with nothing before it in the chunk
    // takes back the last character shown. One pass gives the same result as removing the first
    // backspace again and again.
    QString kept;
    kept.reserve(chunk.size());
    for (QChar c : chunk) {
        if (c != QLatin1Char('\b'))
            kept += c;
        else if (kept.isEmpty())
            out.replaceLast = true;
        else
            kept.chop(1);
    }
    out.text.reserve(kept.size() + kept.size() / 8);
    for (QChar c : kept) {
        if (c == QLatin1Char('\n'))
            continue;
        out.text += c;
        if (c == QLatin1Char('\r'))
            out.text += QLatin1Char('\n');
    }
    return out;
}

int leadingCharsToDrop(int length)
{
    if (length <= kTerminalTextLimit)
        return 0;
    const int over = length - kTerminalTextLimit;
    return (over + kTerminalDropSize - 1) / kTerminalDropSize * kTerminalDropSize;
}

} // namespace nxf
