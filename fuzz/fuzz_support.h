#pragma once
// What the fuzz targets share: reading the fuzzer's bytes and stopping the run when an invariant
// does not hold. Linking this also gives every target its LLVMFuzzerInitialize, which creates the
// QCoreApplication that timers and event loops need.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace nxf::fuzz {

// The fuzzer's bytes, read front to back. Past the end every byte reads as 0 and every run of
// bytes as empty, so a target never has to check the length first.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return pos_ >= size_; }
    std::uint8_t byte() { return atEnd() ? 0 : data_[pos_++]; }
    // Up to `count` bytes.
    QByteArray bytes(std::size_t count);
    // Everything not read yet.
    QByteArray rest() { return bytes(size_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Ends the run as a finding: prints what failed and aborts, so libFuzzer keeps the input.
[[noreturn]] void fail(const char* invariant, const QString& detail = {});
inline void check(bool holds, const char* invariant)
{
    if (!holds)
        fail(invariant);
}

} // namespace nxf::fuzz
