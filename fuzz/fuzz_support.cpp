/*
 * Reads the fuzzer's bytes, reports a broken invariant by aborting, and gives libFuzzer its init
 * hook, which builds the QCoreApplication once before any input runs.
 */
#include "fuzz_support.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace nxf::fuzz {

QByteArray FuzzInput::bytes(std::size_t count)
{
    // Clamping pos_ to size_ leaves nothing to read once the end is reached: with size 5, pos 3
    // and count 10, n is 2.
    const std::size_t n = std::min(count, size_ - std::min(pos_, size_));
    QByteArray out(reinterpret_cast<const char*>(data_ + pos_), qsizetype(n));
    pos_ += n;
    return out;
}

namespace {

// Creates the QCoreApplication once and silences Qt's own warnings, which a fuzzer would otherwise
// print for every input.
void startApplication()
{
    static int argc = 1;
    static char name[] = "nxf-fuzz";
    static char* argv[] = {name, nullptr};
    // Every message but a fatal one is dropped; a fatal one is printed and aborts, so libFuzzer
    // records it.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
            std::abort();
        }
    });
    // Static, so the application lasts the whole process; argc and argv are static because
    // QCoreApplication needs them to stay valid.
    static QCoreApplication app(argc, argv);
}

} // namespace

void fail(const char* invariant, const QString& detail)
{
    std::fprintf(stderr, "\nInvariant broken: %s\n%s\n", invariant, qPrintable(detail));
    std::abort();
}

} // namespace nxf::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nxf::fuzz::startApplication();
    return 0;
}
