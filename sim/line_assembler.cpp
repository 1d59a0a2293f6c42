/*
 * Assembles CR-terminated lines byte by byte, and feed just runs push over a buffer. A bare CR
 * gives an empty line. When pending_ already holds maxLine_ bytes, the next byte sets
 * overflowing_, so with a limit of 3 "abc\r" is a line but "abcd\r" gives nothing.
 */
#include "sim/line_assembler.h"

namespace nxf::sim {

std::optional<QByteArray> LineAssembler::push(char b)
{
    if (b == '\n')
        return std::nullopt;
    if (b == '\r') {
        const bool complete = !overflowing_;
        QByteArray line;
        line.swap(pending_);
        overflowing_ = false;
        return complete ? std::optional<QByteArray>(line) : std::nullopt;
    }
    if (overflowing_)
        return std::nullopt;
    if (pending_.size() >= maxLine_) {
        pending_.clear();
        overflowing_ = true;
        return std::nullopt;
    }
    pending_ += b;
    return std::nullopt;
}

QByteArrayList LineAssembler::feed(const QByteArray& bytes)
{
    QByteArrayList lines;
    for (const char b : bytes) {
        if (std::optional<QByteArray> line = push(b))
            lines << *line;
    }
    return lines;
}

void LineAssembler::clear()
{
    pending_.clear();
    overflowing_ = false;
}

} // namespace nxf::sim
