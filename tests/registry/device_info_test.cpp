// The device information report, the panel's visibility, and the panel widget the window places.
#include "registry/device_info.h"

#include "widgets/view_binder.h"
#include "common/view_state.h"
#include "registry/device_info_panel.h"
#include "commands/read_back.h"
#include "registry/unit_codes.h"

#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

class InfoTest : public ::testing::Test {
protected:
    InfoTest()
    {
        registry.currentDevice = 3;
        DeviceEntry& e = registry.entry(3);
        e = DeviceEntry::newDevice("12", "1F");
        e.name = "Line, north";
        registry.state(3) = DeviceState::addedInDialog();
    }

    DeviceState& state() { return registry.state(3); }

    DeviceRegistry registry;
    ViewState view;
};

TEST_F(InfoTest, ReportShowsTheCurrentDevice)
{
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

    ShowDeviceInfo(registry, view);

    const std::pair<const char*, const char*> expected[] = {
        {"lblDescrp", "Description            :   Line, north"},
        {"lblAddr", "Address (Hex)      :   1F"},
        {"lblEngUnit", "Engineering Unit  :   L/min ACTUAL"},
        {"lblFullScale", "Full Scale Range :   20.5  SLPM"},
        {"lblTotalizerMode", "Totalizer Mode     :   Enabled"},
        {"lblTotStart", "    Start Flow (%)    :   2"},
        {"lblTotStop", "    Stop Volume     :   250  L"},
        {"lblAlarmMode", "Flow Alarm Mode :   Disabled"},
        {"lblAlarmHigh", "   High (%F.S.)      :   90"},
        {"lblAlarmLow", "    Low (% F.S.)      :   10"},
        {"lblAlarmUpdate", "    Action Delay      :   4 Sec."},
        {"lblRelay1", "Relay #1 Status   :   Range between H & L"},
        {"lblRelay2", "Relay #2 Status   :   Totalizer > limit"},
        {"lblKfactor", "K Factor (N2)         :   KI[5]Argon"},
        {"lblCommStatus", "Communication    :    Disabled"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(view.text(name), text) << name;
    EXPECT_EQ(registry.unitLabel, "L/min");
    EXPECT_EQ(registry.volumeUnitLabel, "  L");
    // Labels of the read-backs only.
    for (const char* name : {"lblValveMode", "lblGas", "lblTAlarmMode", "Label7", "Label8"})
        EXPECT_FALSE(view.hasText(name)) << name;

    registry.entry(3).commEnabled = 1;
    state().flowAlarmEnabled = 1;
    ShowDeviceInfo(registry, view);
    EXPECT_EQ(view.text("lblCommStatus"), "Communication    :    Enabled");
    EXPECT_EQ(view.text("lblAlarmMode"), "Flow Alarm Mode :   Enabled");
}

TEST_F(InfoTest, UnitTextsFollowTheUnitCode)
{
    struct Case { qint16 code; qint16 condition; const char* label; const char* unit; const char* volume; } cases[] = {
        {0, 0, "Engineering Unit  :   %F.S. STD", "%F.S.", " %FS*sec."},
        {2, 0, "Engineering Unit  :   L/h STD", "L/h", "  L"},
        {3, 2, "Engineering Unit  :   mL/min STD", "mL/min", "  mL"}, // only 1 is ACTUAL
        {6, 1, "Engineering Unit  :   CFM ACTUAL", "CFM", "  CF"},
        {8, 0, "Engineering Unit  :   LBPM STD", "LBPM", "  LB"},
        {9, 0, "Engineering Unit  :   UD STD", "UD", "  UD"},
        {10, 0, "Engineering Unit  :    STD", "", ""},
    };
    for (const auto& c : cases) {
        state().engUnit = c.code;
        state().flowCondition = c.condition;
        state().totalizerStopVolume = 7;
        ShowDeviceInfo(registry, view);
        EXPECT_EQ(view.text("lblEngUnit"), c.label) << c.code;
        EXPECT_EQ(registry.unitLabel, c.unit) << c.code;
        EXPECT_EQ(engUnitText(c.code), c.unit) << c.code;
        EXPECT_EQ(view.text("lblTotStop"), QString("    Stop Volume     :   7") + c.volume) << c.code;
    }
    EXPECT_TRUE(engUnitText(-1).isEmpty());
}

TEST_F(InfoTest, KFactorAndRelayLabelsKeepTheReadBackTextWhereTheReportHasNone)
{
    struct KCase { qint16 mode; const char* shown; } kCases[] = {
        {0, "K Factor (N2)         :   Disabled (K=1.00000)"},
        {2, "K Factor (N2)         :   User KU=1.25"},
        {7, "K Factor (N2)         :   as read"},
    };
    state().userKFactor = 1.25;
    for (const auto& c : kCases) {
        view.setText("lblKfactor", "K Factor (N2)         :   as read");
        state().kFactorMode = c.mode;
        ShowDeviceInfo(registry, view);
        EXPECT_EQ(view.text("lblKfactor"), c.shown) << c.mode;
    }

    // Relay codes 5-8 keep what the relay read-back wrote.
    struct RCase { qint16 code; const char* shown; } rCases[] = {
        {0, "Relay #1 Status   :   No Action"},
        {3, "Relay #1 Status   :   Low Flow Alarm"},
        {5, "Relay #1 Status   :   High Temperature"},
        {8, "Relay #1 Status   :   High Temperature"},
    };
    for (const auto& c : rCases) {
        view.setText("lblRelay1", "Relay #1 Status   :   High Temperature");
        state().relay1Assignment = c.code;
        ShowDeviceInfo(registry, view);
        EXPECT_EQ(view.text("lblRelay1"), c.shown) << c.code;
    }
}

TEST_F(InfoTest, ToggleShowsAndHidesThePanelWithItsCheckMark)
{
    DeviceInfo info(registry, view);
    info.load(true);
    EXPECT_TRUE(view.isVisible("FrmInfo", false));
    EXPECT_TRUE(view.isChecked("mnuDeviceInfo"));
    QSignalSpy texts(&view, &ViewState::textChanged);

    info.ToggleDeviceInfo();
    EXPECT_FALSE(info.deviceInfoShown);
    EXPECT_EQ(info.devInfoSetting(), 0);
    EXPECT_FALSE(view.isVisible("FrmInfo", true));
    EXPECT_FALSE(view.isChecked("mnuDeviceInfo", true));

    info.ToggleDeviceInfo();
    EXPECT_TRUE(info.deviceInfoShown);
    EXPECT_EQ(info.devInfoSetting(), 1);
    EXPECT_TRUE(view.isVisible("FrmInfo", false));
    EXPECT_TRUE(view.isChecked("mnuDeviceInfo"));
    EXPECT_EQ(texts.count(), 0); // toggling does not run the report
}

TEST_F(InfoTest, PanelHoldsEveryLabelTheLogicWrites)
{
    QWidget window;
    window.setObjectName("frmTerminal");
    auto* layout = new QVBoxLayout(&window);
    QGroupBox* panel = buildDeviceInfoPanel(&window);
    layout->addWidget(panel);
    bindViewState(view, &window);

    EXPECT_EQ(panel->objectName(), "FrmInfo");
    EXPECT_EQ(panel->title(), "Info");
    auto* tempPressure = panel->findChild<QWidget*>("fraTempPressure");
    ASSERT_NE(tempPressure, nullptr);
    for (const char* name : kTempPressureLabels)
        EXPECT_NE(tempPressure->findChild<QLabel*>(name), nullptr) << name;

    // Every label the report and the read-backs write is a label of the panel; only the status
    // panels are elsewhere.
    QStringList written;
    QObject::connect(&view, &ViewState::textChanged, &view, [&](const QString& name) { written << name; });
    state().kFactorMode = 1;
    ShowDeviceInfo(registry, view);
    DeviceState s;
    QString unit, volume;
    ReadBackTarget t{s, unit, volume, view};
    for (const auto& [take, reply] : std::initializer_list<std::pair<ReplyTaker, const char*>>{
             {takeFullScale, "10"}, {takeGasTable, "GS1,Air"}, {takeTempAlarmSettings, "TAS:E,1,2"},
             {takePressAlarmSettings, "PAS:E,1,2"}, {takeFlowAlarmSettings, "AS:E,1,2,3"}})
        EXPECT_TRUE(take(QString::fromLatin1(reply), t)) << reply;
    showTempPressOption(false, t);

    const QStringList statusPanels = {"FSF", "Total"};
    for (const QString& name : written) {
        if (statusPanels.contains(name))
            continue;
        auto* label = panel->findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_EQ(label->text(), view.text(name)) << name.toStdString();
    }
    EXPECT_TRUE(tempPressure->isHidden());
}

} // namespace
