#pragma once
// Collects command lines from the bytes arriving on the line: a line ends at CR, LF bytes are
// ignored, and a line longer than the limit is dropped whole (its bytes up to the next CR).

#include <QByteArray>
#include <QByteArrayList>
#include <optional>

namespace nxf::sim {

class LineAssembler {
public:
    static constexpr qsizetype kMaxLine = 255;

    explicit LineAssembler(qsizetype maxLine = kMaxLine) : maxLine_(maxLine) {}

    // The line this byte completes, if it completes one.
    std::optional<QByteArray> push(char b);
    // The lines completed by these bytes, in order.
    QByteArrayList feed(const QByteArray& bytes);
    // Forgets a partly received line.
    void clear();

private:
    qsizetype maxLine_;
    QByteArray pending_;
    bool overflowing_ = false;
};

} // namespace nxf::sim
