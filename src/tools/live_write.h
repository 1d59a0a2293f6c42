#pragma once
// Writes that follow a control live (a scroll bar dragged over its range): each value goes to the
// instrument at once, but while one write waits for its reply, the values that come meanwhile are
// not sent on top of it; only the latest of them goes next. So a drag never stacks exchanges
// inside each other's waits, and the instrument always ends with the last value shown.

#include <functional>
#include <optional>

namespace nxf {

class LiveWrite {
public:
    explicit LiveWrite(std::function<void(int)> write) : write_(std::move(write)) {}

    void request(int value);
    bool busy() const { return busy_; }

private:
    std::function<void(int)> write_;
    bool busy_ = false;
    std::optional<int> pending_;
};

} // namespace nxf
