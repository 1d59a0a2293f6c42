// Device > Properties... in the real window over a pty to nxf-sim on an RS-485 line with two
// instruments whose settings differ: the second instrument, never chosen before, is read back when
// the dialog shows it, so the dialog shows its own settings; settings edited for it go on the line
// byte for byte, OK saves setup.dat and the update pass sends the unit and gas table.
#include "app/main_window.h"
#include "commands/device_sync.h"
#include "common/event_wait.h"
#include "common/program_dir.h"
#include "controls/device_properties_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "properties/device_properties_dialog.h"
#include "support/fake_clock.h"
#include "support/recording_port.h"
#include "support/scripted_prompts.h"
#include "support/sim_line.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

TEST(DevicePropertiesE2E, EditingTheSecondInstrumentOnAnRs485Line)
{
    SimLine sim({"--rs485", "0A,0B", "--no-noise", "--no-temp-pressure-at", "0A", "--preset", "0B:a,e", "--preset",
                 "0B:u,L/h"});
    REQUIRE_SIM(sim);
    setProgramDirForTesting(sim.dir.path());
    const auto restoreDir = qScopeGuard([] { setProgramDirForTesting({}); });
    QFile setup(sim.dir.filePath("setup.dat"));
    ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
    setup.write("\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"7\",\"0B\",\"Line B\",1,1,1,0,1\r\n");
    setup.close();
    sim.store.setText(SettingKey::Interface, "False");
    sim.store.setText(SettingKey::CommPort, "1");
    RecordingPort line(sim.port);
    ScriptedPrompts prompts;
    FakeClock clock;
    TerminalWindow window(AppServices{line, sim.store, prompts, clock});
    window.show();
    window.startUp();
    line.written.clear();

    bool driven = false;
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<DevicePropertiesDialog*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        const auto child = [&](const QString& name) { return dialog->findChild<QWidget*>(name); };
        auto* devices = static_cast<QComboBox*>(child(ui::device_properties::deviceList));
        devices->setCurrentIndex(1);
        emit devices->activated(1);
        // What the dialog shows is the instrument's, not the first device's or blank defaults.
        EXPECT_EQ(static_cast<QLabel*>(child(ui::device_properties::tempPressOption))->text(), "Yes");
        EXPECT_TRUE(static_cast<QAbstractButton*>(child(ui::device_properties::flowAlarmOptions[0]))->isChecked());
        EXPECT_EQ(static_cast<QComboBox*>(child(ui::device_properties::engineeringUnitList))->currentIndex(), 2);

        auto* name = static_cast<QLineEdit*>(child(ui::device_properties::name));
        name->selectAll();
        QTest::keyClicks(name, "Line B2");
        auto* high = static_cast<QLineEdit*>(child(ui::device_properties::flowAlarmHigh));
        high->selectAll();
        QTest::keyClicks(high, "55");
        QTest::keyClick(high, Qt::Key_Return);
        static_cast<QAbstractButton*>(child(ui::device_properties::flowAlarmOptions[1]))->click();
        auto* start = static_cast<QLineEdit*>(child(ui::device_properties::totalizerStartFlow));
        start->selectAll();
        QTest::keyClicks(start, "12.34");
        QTest::keyClick(start, Qt::Key_Return);
        static_cast<QAbstractButton*>(child(ui::device_properties::kFactorSourceOptions[1]))->click();
        auto* relay = static_cast<QComboBox*>(child(ui::device_properties::relay2Action));
        relay->setCurrentIndex(3);
        emit relay->activated(3);
        for (const auto& [list, index] : {std::pair{ui::device_properties::engineeringUnitList, 3},
                                          std::pair{ui::device_properties::gasTableList, 2}}) {
            auto* box = static_cast<QComboBox*>(child(list));
            box->setCurrentIndex(index);
            emit box->activated(index);
        }
        // A third instrument, not yet on the line: it starts disabled, so nothing is sent to it.
        prompts.answerInput("3");
        prompts.answerInput("0C");
        static_cast<QPushButton*>(child(ui::device_properties::addDevice))->click();
        static_cast<QPushButton*>(child("cmdOK"))->click();
        driven = true;
    });
    window.findChild<QAction*>(ui::main_menu::deviceProperties)->trigger();
    ASSERT_TRUE(driven);
    QByteArray readBack;
    for (const char* command :
         {"tr", "e", "u,s", "g,s", "FC,S", "K,S", "T,S", "A,S", "r,1,s", "r,2,s", "TA,S", "PA,S", "t,r"})
        readBack += QByteArray("!0B,") + command + '\r';
    const QByteArray edits = readBack + "!0B,A,H,55.0\r!0B,A,D\r!0B,T,F,12.3\r!0B,K,I,0\r!0B,r,2,l\r";
    EXPECT_EQ(line.written, edits);

    // 50 ms after OK the update pass sends the unit and gas table chosen for the second device.
    CommandLink& link = window.link();
    ASSERT_TRUE(waitUntil(
        &link, &CommandLink::stateChanged, [&] { return line.written.contains("g,t,2\r") && !link.awaitingReply(); },
        10000));
    EXPECT_EQ(line.written, edits + "!0B,u,mL/min\r!0B,g,t,2\r");

    QFile saved(sim.dir.filePath("setup.dat"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"7\",\"0B\",\"Line B2\",1,1,1,0,1\r\n"
                               "\"3\",\"0C\",\"NXF\",1,1,1,0,0\r\n");
    auto* devices = window.findChild<QComboBox*>(ui::main_window::currentDeviceList);
    ASSERT_EQ(devices->count(), 3);
    EXPECT_EQ(devices->itemText(2), "3");
    EXPECT_EQ(devices->itemData(2).toInt(), 3);
    EXPECT_EQ(devices->currentData().toInt(), 1);
    EXPECT_EQ(window.registry().deviceCount, 3);

    // What the instrument now holds, read back over the line.
    DeviceState& s = window.registry().state(2);
    s = DeviceState::loaded();
    DeviceSync& sync = window.deviceSync();
    sync.readFlowAlarmSettings(2);
    sync.readRelayStatus(2, 2);
    sync.readEngUnit(2);
    sync.readGasTable(2);
    sync.readTotalizerSettings(2);
    sync.readKFactor(2);
    EXPECT_EQ(s.flowAlarmHigh, 55);
    EXPECT_EQ(s.totalizerStartFlow, 12.3);
    EXPECT_EQ(s.kFactorMode, 1);
    EXPECT_EQ(s.kFactorIndex, 0);
    EXPECT_EQ(s.flowAlarmEnabled, 0) << "the instrument's alarm was enabled: Disabled sent A,D";
    EXPECT_EQ(s.relay2Assignment, 3);
    EXPECT_EQ(s.engUnit, 3);
    EXPECT_EQ(s.gasTable, 2);
    // The first instrument kept its own settings.
    sync.readFlowAlarmSettings(1);
    EXPECT_EQ(window.registry().state(1).flowAlarmHigh, 90);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('|').toStdString();
}

} // namespace
