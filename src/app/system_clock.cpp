/*
 * Sends the window's beep to the platform's system beep through QApplication::beep.
 */
#include "app/system_clock.h"

#include <QApplication>

namespace nxf {

void SystemClock::beep() { QApplication::beep(); }

} // namespace nxf
