/*
 * Turns SIGINT and SIGTERM into QCoreApplication::quit on the event loop: the handler writes one
 * byte to a socket pair and the notifier on the other end reads it and quits. The byte's value is
 * never looked at. The destructor restores default handling only if install created the notifier.
 */
#include "sim/signal_quit.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace nxf::sim {

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &b, 1);
}

} // namespace

SignalQuit::SignalQuit(QObject* parent) : QObject(parent) {}

SignalQuit::~SignalQuit()
{
    if (!notifier_)
        return;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    delete notifier_;
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
}

bool SignalQuit::install()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return false;
    notifier_ = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char b;
        // Consuming the byte stops the descriptor staying readable and firing the notifier again.
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[1], &b, 1);
        QCoreApplication::quit();
    });
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // SIGTERM is tried only if SIGINT's handler was installed; either failure makes install return
    // false.
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

} // namespace nxf::sim
