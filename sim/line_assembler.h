#pragma once
// Collects command lines from the bytes arriving on the line: a line ends at CR, LF bytes are
// ignored, and a line longer than the limit is dropped whole (its bytes up to the next CR).

#include <QByteArray>
#include <QByteArrayList>

namespace nxf::sim {

class LineAssembler {
public:
    static constexpr qsizetype kMaxLine = 255;

    explicit LineAssembler(qsizetype maxLine = kMaxLine) : maxLine_(maxLine) {}

    // The lines completed by these bytes, in order.
    QByteArrayList feed(const QByteArray& bytes);

private:
    qsizetype maxLine_;
    QByteArray pending_;
    bool overflowing_ = false;
};

} // namespace nxf::sim
