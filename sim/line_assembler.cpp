#include "sim/line_assembler.h"

namespace nxf::sim {

QByteArrayList LineAssembler::feed(const QByteArray& bytes)
{
    QByteArrayList lines;
    for (const char b : bytes) {
        if (b == '\n')
            continue;
        if (b == '\r') {
            if (!overflowing_)
                lines << pending_;
            pending_.clear();
            overflowing_ = false;
            continue;
        }
        if (overflowing_)
            continue;
        if (pending_.size() >= maxLine_) {
            pending_.clear();
            overflowing_ = true;
            continue;
        }
        pending_ += b;
    }
    return lines;
}

} // namespace nxf::sim
