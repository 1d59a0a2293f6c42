#pragma once
// A serial line to the real nxf-sim for end-to-end tests: the simulator on a pty, and the
// program's QSerialPort adapter pointed at it as Com1 through a settings store in a temporary
// directory.

#include "port/qt_serial_port.h"
#include "port/settings_store.h"
#include "support/sim_process.h"

#include <QSettings>
#include <QTemporaryDir>
#include <memory>

namespace nxf::test {

struct SimLine {
    explicit SimLine(const QStringList& simArgs)
        : sim(simArgs), store(std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat)),
          port(store)
    {
        store.setPortPath(1, sim.link());
    }

    QTemporaryDir dir;
    SimProcess sim;
    SettingsStore store;
    QtSerialPort port;
};

} // namespace nxf::test

// Skips a test when the simulator's path is not given, and fails it when the simulator did not
// come up.
#define REQUIRE_SIM(line)                                                                                              \
    if (!nxf::test::SimProcess::available())                                                                           \
        GTEST_SKIP() << "NXF_SIM is not set";                                                                          \
    ASSERT_TRUE((line).sim.ready()) << "nxf-sim did not start"
