/*
 * Waits a fixed time in a local event loop that keeps handling events.
 */
#include "common/event_wait.h"

namespace nxf {

void pauseEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace nxf
