#pragma once
// Waiting without blocking the window: the wait runs a local event loop, so port notifications,
// timers and user input are handled while it waits, and it sleeps (no CPU) until something it waits
// for happens. Handlers may therefore run inside a wait and start waits of their own.

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace nxf {

// Runs the event loop until `done()` holds. `done` is re-tested each time `signal` of `source`
// fires. With maxMs >= 0 the wait also ends after that many milliseconds. Returns done().
// The wait also ends, with false, if `source` is destroyed.
template <typename Func> bool waitUntil(const typename QtPrivate::FunctionPointer<Func>::Object* source, Func signal,
                                        const std::function<bool()>& done, int maxMs = -1)
{
    if (done())
        return true;
    QPointer<const QObject> alive(source);
    QEventLoop loop;
    QObject::connect(source, signal, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(source, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer deadline;
    if (maxMs >= 0) {
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(maxMs);
    }
    loop.exec();
    return alive && done();
}

// Sleeps in the event loop for `ms` milliseconds.
void pauseEvents(int ms);

} // namespace nxf
