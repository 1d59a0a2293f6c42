/*
 * Moves SIGINT, SIGTERM and SIGUSR1 onto the event loop through a socket pair: the handler writes
 * the signal number as one byte, and a notifier on the other end reads it and either emits
 * unplugRequested for SIGUSR1 or quits. The destructor undoes this only if install created the
 * notifier.
 */
#include "sim/signal_events.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace nxf::sim {

namespace {

int g_signalPipe[2] = {-1, -1};
const int kSignals[] = {SIGINT, SIGTERM, SIGUSR1};

void onSignal(int number)
{
    const char b = char(number);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &b, 1);
}

} // namespace

SignalEvents::SignalEvents(QObject* parent) : QObject(parent) {}

SignalEvents::~SignalEvents()
{
    if (!notifier_)
        return;
    for (const int s : kSignals)
        std::signal(s, SIG_DFL);
    delete notifier_;
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
}

bool SignalEvents::install()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return false;
    notifier_ = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char b;
        // One byte per wake-up; any more keep the descriptor readable, so the notifier fires again
        // for each.
        if (::read(g_signalPipe[1], &b, 1) != 1)
            return;
        if (b == char(SIGUSR1))
            emit unplugRequested();
        else
            QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Calls these signals interrupt resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) {
        if (::sigaction(s, &action, nullptr) != 0)
            return false;
    }
    return true;
}

} // namespace nxf::sim
