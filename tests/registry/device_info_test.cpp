// The device information report, the panel's visibility, and the panel widget the window places.
#include "registry/device_info.h"

#include "commands/read_back.h"
#include "common/view_state.h"
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "registry/device_info_panel.h"
#include "registry/unit_codes.h"
#include "widgets/view_binder.h"

#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

// Tests that showDeviceInfo writes one text per info-panel control for the registry's current
// device, that unit codes map to flow and volume unit labels, and that K-factor and relay labels
// keep earlier read-back text for codes the report has no wording for. Other tests check that
// DeviceInfo toggles the panel's visibility and the menu check mark without rerunning the report,
// and that the panel built by buildDeviceInfoPanel has a QLabel for every name the report and the
// read-back takers write. Every test in the fixture works on position 3, which is the current
// device, and reads the results back from one ViewState.
class InfoTest : public ::testing::Test {
protected:
    InfoTest()
    {
        // The current device and the position filled below must be the same, so that
        // showDeviceInfo reports this entry.
        registry.currentDevice = 3;
        DeviceEntry& e = registry.entry(3);
        e = DeviceEntry::newDevice("12", "1F");
        // The comma in the name checks that the description line shows the stored name unchanged.
        e.name = "Line, north";
        // Fields a test leaves alone keep these defaults, for example start flow 2 and alarm
        // limits 90 and 10 in the first test's expected texts.
        registry.state(3) = DeviceState::addedInDialog();
    }

    // Every test reads and changes position 3 through this accessor.
    DeviceState& state() { return registry.state(3); }

    DeviceRegistry registry;
    ViewState view;
};

TEST_F(InfoTest, ReportShowsTheCurrentDevice)
{
    // Each value drives one expected line. Unit 1 with condition 1 gives "L/min ACTUAL", relay
    // codes 4 and 1 give "Range between H & L" and "Totalizer > limit", and K-factor mode 1 with
    // index 5 gives "KI[5]Argon".
    DeviceState& s = state();
    s.fullScale = 20.5;
    s.engUnit = 1;
    s.flowCondition = 1;
    s.totalizerEnabled = 1;
    s.totalizerStopVolume = 250;
    s.flowAlarmDelay = 4;
    s.relay1Assignment = 4;
    s.relay2Assignment = 1;
    s.kFactorMode = 1;
    s.kFactorIndex = 5;
    s.kFactorGasName = "Argon";

    showDeviceInfo(registry, view);

    const std::pair<Control, const char*> expected[] = {
        {ui::info_panel::description, "Description            :   Line, north"},
        {ui::info_panel::address, "Address (Hex)      :   1F"},
        {ui::info_panel::engineeringUnit, "Engineering Unit  :   L/min ACTUAL"},
        {ui::info_panel::fullScale, "Full Scale Range :   20.5  SLPM"},
        {ui::info_panel::totalizerMode, "Totalizer Mode     :   Enabled"},
        {ui::info_panel::totalizerStart, "    Start Flow (%)    :   2"},
        {ui::info_panel::totalizerStop, "    Stop Volume     :   250  L"},
        {ui::info_panel::flowAlarmMode, "Flow Alarm Mode :   Disabled"},
        {ui::info_panel::flowAlarmHigh, "   High (%F.S.)      :   90"},
        {ui::info_panel::flowAlarmLow, "    Low (% F.S.)      :   10"},
        {ui::info_panel::flowAlarmDelay, "    Action Delay      :   4 Sec."},
        {ui::info_panel::relay1, "Relay #1 Status   :   Range between H & L"},
        {ui::info_panel::relay2, "Relay #2 Status   :   Totalizer > limit"},
        {ui::info_panel::kFactor, "K Factor (N2)         :   KI[5]Argon"},
        {ui::info_panel::commStatus, "Communication    :    Disabled"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(view.text(name), text) << name;
    // The report also stores the unit labels on the registry. The volume label starts with two
    // blanks, so stop volume 250 shows as "250  L".
    EXPECT_EQ(registry.unitLabel, "L/min");
    EXPECT_EQ(registry.volumeUnitLabel, "  L");
    // Labels of the read-backs only.
    for (const Control& name : {ui::info_panel::valveMode, ui::info_panel::gasTable, ui::info_panel::tempAlarmMode,
                                ui::info_panel::tempAlarmHigh, ui::info_panel::pressAlarmHigh})
        EXPECT_FALSE(view.hasText(name)) << name;

    // Changing these two flags and running the report again shows it reads them on each call and
    // switches Disabled to Enabled.
    registry.entry(3).commEnabled = 1;
    state().flowAlarmEnabled = 1;
    showDeviceInfo(registry, view);
    EXPECT_EQ(view.text(ui::info_panel::commStatus), "Communication    :    Enabled");
    EXPECT_EQ(view.text(ui::info_panel::flowAlarmMode), "Flow Alarm Mode :   Enabled");
}

TEST_F(InfoTest, UnitTextsFollowTheUnitCode)
{
    // Each case pairs a unit code and flow condition with the label, unit and volume suffix
    // expected for them.
    struct Case {
        qint16 code;
        qint16 condition;
        const char* label;
        const char* unit;
        const char* volume;
    } cases[] = {
        {0, 0, "Engineering Unit  :   %F.S. STD", "%F.S.", " %FS*sec."},
        {2, 0, "Engineering Unit  :   L/h STD", "L/h", "  L"},
        {3, 2, "Engineering Unit  :   mL/min STD", "mL/min", "  mL"}, // only 1 is ACTUAL
        {6, 1, "Engineering Unit  :   CFM ACTUAL", "CFM", "  CF"},
        {8, 0, "Engineering Unit  :   LBPM STD", "LBPM", "  LB"},
        {9, 0, "Engineering Unit  :   UD STD", "UD", "  UD"},
        {10, 0, "Engineering Unit  :    STD", "", ""},
    };
    // The stop volume is fixed at 7 so the suffix can be compared directly. For example, code 0
    // gives "7 %FS*sec.", while code 10 gives no unit, leaving a bare blank before STD.
    for (const auto& c : cases) {
        state().engUnit = c.code;
        state().flowCondition = c.condition;
        state().totalizerStopVolume = 7;
        showDeviceInfo(registry, view);
        EXPECT_EQ(view.text(ui::info_panel::engineeringUnit), c.label) << c.code;
        EXPECT_EQ(registry.unitLabel, c.unit) << c.code;
        EXPECT_EQ(engUnitText(c.code), c.unit) << c.code;
        EXPECT_EQ(view.text(ui::info_panel::totalizerStop), QString("    Stop Volume     :   7") + c.volume) << c.code;
    }
    // A negative unit code gives an empty unit text.
    EXPECT_TRUE(engUnitText(-1).isEmpty());
}

TEST_F(InfoTest, KFactorAndRelayLabelsKeepTheReadBackTextWhereTheReportHasNone)
{
    struct KCase {
        qint16 mode;
        const char* shown;
    } kCases[] = {
        {0, "K Factor (N2)         :   Disabled (K=1.00000)"},
        {2, "K Factor (N2)         :   User KU=1.25"},
        {7, "K Factor (N2)         :   as read"},
    };
    // Mode 2 shows this value, as "User KU=1.25".
    state().userKFactor = 1.25;
    for (const auto& c : kCases) {
        // The label is preset before each run, so a mode the report has no wording for, such as 7,
        // shows the old text still in place.
        view.setText(ui::info_panel::kFactor, "K Factor (N2)         :   as read");
        state().kFactorMode = c.mode;
        showDeviceInfo(registry, view);
        EXPECT_EQ(view.text(ui::info_panel::kFactor), c.shown) << c.mode;
    }

    // Relay codes 5-8 keep what the relay read-back wrote.
    struct RCase {
        qint16 code;
        const char* shown;
    } rCases[] = {
        {0, "Relay #1 Status   :   No Action"},
        {3, "Relay #1 Status   :   Low Flow Alarm"},
        {5, "Relay #1 Status   :   High Temperature"},
        {8, "Relay #1 Status   :   High Temperature"},
    };
    for (const auto& c : rCases) {
        // Codes 5 and 8 leave this preset text, while 0 and 3 replace it with the report's own
        // wording.
        view.setText(ui::info_panel::relay1, "Relay #1 Status   :   High Temperature");
        state().relay1Assignment = c.code;
        showDeviceInfo(registry, view);
        EXPECT_EQ(view.text(ui::info_panel::relay1), c.shown) << c.code;
    }
}

TEST_F(InfoTest, ToggleShowsAndHidesThePanelWithItsCheckMark)
{
    // load(true) starts with the panel shown and the menu item checked, the state the first toggle
    // turns off.
    DeviceInfo info(registry, view);
    info.load(true);
    EXPECT_TRUE(view.isVisible(ui::info_panel::window, false));
    EXPECT_TRUE(view.isChecked(ui::main_menu::deviceInfo));
    // The spy counts text writes, to prove that toggling only changes visibility and the check
    // mark.
    QSignalSpy texts(&view, &ViewState::textChanged);

    info.toggleDeviceInfo();
    EXPECT_FALSE(info.deviceInfoShown);
    EXPECT_EQ(info.devInfoSetting(), 0);
    EXPECT_FALSE(view.isVisible(ui::info_panel::window, true));
    EXPECT_FALSE(view.isChecked(ui::main_menu::deviceInfo, true));

    info.toggleDeviceInfo();
    EXPECT_TRUE(info.deviceInfoShown);
    EXPECT_EQ(info.devInfoSetting(), 1);
    EXPECT_TRUE(view.isVisible(ui::info_panel::window, false));
    EXPECT_TRUE(view.isChecked(ui::main_menu::deviceInfo));
    EXPECT_EQ(texts.count(), 0); // toggling does not run the report
}

TEST_F(InfoTest, PanelHoldsEveryLabelTheLogicWrites)
{
    // The window carries the main-window name and holds the built panel, and binding the view lets
    // texts written to it reach the labels with the same object names.
    QWidget window;
    window.setObjectName(ui::main_window::window);
    auto* layout = new QVBoxLayout(&window);
    QGroupBox* panel = buildDeviceInfoPanel(&window);
    layout->addWidget(panel);
    bindViewState(view, &window);

    EXPECT_EQ(panel->objectName(), ui::info_panel::window);
    EXPECT_EQ(panel->title(), "Info");
    auto* tempPressure = panel->findChild<QWidget*>(ui::info_panel::tempPressFrame);
    ASSERT_NE(tempPressure, nullptr);
    for (const Control& name : kTempPressureLabels)
        EXPECT_NE(tempPressure->findChild<QLabel*>(name), nullptr) << name;

    // Every label the report and the read-backs write is a label of the panel; only the status
    // panels are elsewhere.
    QHash<QString, QString> written; // objectName, text
    // The hash keeps the last text written to each control name, so every written label is checked
    // against its final value.
    QObject::connect(&view, &ViewState::textChanged, &view,
                     [&](const QString& name, const QString& text) { written.insert(name, text); });
    state().kFactorMode = 1;
    showDeviceInfo(registry, view);
    // The read-back takers write into this separate state and unit strings, and into the same view
    // the panel is bound to.
    DeviceState s;
    QString unit, volume;
    ReadBackTarget t{s, unit, volume, view};
    // Each taker gets a reply it must accept, so the labels it writes are included in the check
    // below.
    for (const auto& [take, reply] :
         std::initializer_list<std::pair<ReplyTaker, const char*>>{{takeFullScale, "10"},
                                                                   {takeGasTable, "GS1,Air"},
                                                                   {takeTempAlarmSettings, "TAS:E,1,2"},
                                                                   {takePressAlarmSettings, "PAS:E,1,2"},
                                                                   {takeFlowAlarmSettings, "AS:E,1,2,3"}})
        EXPECT_TRUE(take(QString::fromLatin1(reply), t)) << reply;
    // Passing false here hides the temperature and pressure frame, which is checked at the end of
    // the test.
    showTempPressOption(false, t);

    // These two names belong to the main window's status panels rather than the info panel, so the
    // loop skips them.
    const QStringList statusPanels = {ui::main_window::fullScalePanel, ui::main_window::tempPressPanel};
    for (const auto& [name, text] : written.asKeyValueRange()) {
        if (statusPanels.contains(name))
            continue;
        auto* label = panel->findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_EQ(label->text(), text) << name.toStdString();
    }
    EXPECT_TRUE(tempPressure->isHidden());
}

} // namespace
