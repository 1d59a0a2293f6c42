#pragma once
// What a received chunk becomes in the terminal and the communications log: backspaces applied,
// line feeds dropped, every carriage return followed by a line feed. Pure text, no widget.

#include <QString>

namespace nxf {

// The terminal keeps at most this many characters, counting each line end as CR LF (two)...
constexpr int kTerminalTextLimit = 16000;
// ...and drops this many from its start when it holds more, before more text is added.
constexpr int kTerminalDropSize = 4096;

struct ReceivedText {
    // A backspace led the chunk: the last character already shown is replaced by `text`.
    bool replaceLast = false;
    // What is added to the terminal and appended to the log.
    QString text;

    bool operator==(const ReceivedText&) const = default;
};

ReceivedText processReceived(const QString& chunk);

// How many characters to drop from the start of a terminal holding `length` characters before a
// chunk is added: 4096 at a time until no more than the limit remain, so that a flood of large
// chunks cannot grow the terminal without end.
int leadingCharsToDrop(int length);

} // namespace nxf
