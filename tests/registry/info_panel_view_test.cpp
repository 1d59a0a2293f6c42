// The information panel's typed view: each setter writes its own line, caption and value together,
// in the spacing its writer asked for.
#include "registry/info_panel_view.h"

#include "common/view_state.h"
#include "controls/info_panel_controls.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

using Spacing = InfoPanelView::Spacing;

// Each case runs one setter on a fresh panel and checks that exactly one textChanged fires for
// that setter's own control, which then holds the whole line. Spacing matters: the flow alarm high
// value read back has seven blanks before the colon, where the dialog-added device in the registry
// tests shows six.
TEST(InfoPanelView, EachSetterWritesItsOwnLineOnly)
{
    // Each case pairs a setter call with the control it must write and the exact line expected
    // there.
    struct Case {
        std::function<void(InfoPanelView&)> set;
        Control line;
        const char* text;
    };
    // Some setters shape the value: setEngineeringUnit with false appends STD, the as-reported
    // variant writes its text unchanged, setTotalizerStop appends the suffix it is given, and
    // setTempPressOption writes to the valveMode control with trailing blanks.
    const Case cases[] = {
        {[](InfoPanelView& p) { p.setDescription("<b>Line</b>"); }, ui::info_panel::description,
         "Description            :   <b>Line</b>"},
        {[](InfoPanelView& p) { p.setAddress("1F"); }, ui::info_panel::address, "Address (Hex)      :   1F"},
        {[](InfoPanelView& p) { p.setCommunication(false); }, ui::info_panel::commStatus,
         "Communication    :    Disabled"},
        {[](InfoPanelView& p) { p.setTempPressOption(true); }, ui::info_panel::valveMode,
         "Temp./Pressure  :   Installed    "},
        {[](InfoPanelView& p) { p.setFullScale(20.5); }, ui::info_panel::fullScale, "Full Scale Range :   20.5  SLPM"},
        {[](InfoPanelView& p) { p.setEngineeringUnit("L/min", false); }, ui::info_panel::engineeringUnit,
         "Engineering Unit  :   L/min STD"},
        {[](InfoPanelView& p) { p.setEngineeringUnitAsReported("L/min NORMAL"); }, ui::info_panel::engineeringUnit,
         "Engineering Unit  :   L/min NORMAL"},
        {[](InfoPanelView& p) { p.setGasTable("3 Argon"); }, ui::info_panel::gasTable, "Gas Table (1-10)  :   3 Argon"},
        {[](InfoPanelView& p) { p.setKFactor("KI[5]Argon"); }, ui::info_panel::kFactor,
         "K Factor (N2)         :   KI[5]Argon"},
        {[](InfoPanelView& p) { p.setTotalizerStart("50.0", Spacing::PropertiesDialog); },
         ui::info_panel::totalizerStart, "    Start Flow (%)  :   50.0"},
        {[](InfoPanelView& p) { p.setTotalizerStop(250.5, " %FS*sec."); }, ui::info_panel::totalizerStop,
         "    Stop Volume     :   250.5 %FS*sec."},
        {[](InfoPanelView& p) { p.setFlowAlarmMode(true, Spacing::ReadBack); }, ui::info_panel::flowAlarmMode,
         "Flow Alarm Mode:   Enabled"},
        {[](InfoPanelView& p) { p.setTotalizerMode(true); }, ui::info_panel::totalizerMode,
         "Totalizer Mode     :   Enabled"},
        {[](InfoPanelView& p) { p.setFlowAlarmHigh(90, Spacing::ReadBack); }, ui::info_panel::flowAlarmHigh,
         "   High (%F.S.)       :   90"},
        {[](InfoPanelView& p) { p.setFlowAlarmLow(10); }, ui::info_panel::flowAlarmLow, "    Low (% F.S.)      :   10"},
        {[](InfoPanelView& p) { p.setFlowAlarmDelay(4, Spacing::ReadBack); }, ui::info_panel::flowAlarmDelay,
         "    Action Delay      :   4 Sec."},
        {[](InfoPanelView& p) { p.setRelay(2, "No Action", Spacing::PropertiesDialog); }, ui::info_panel::relay2,
         "Relay #2 Status  :   No Action"},
        {[](InfoPanelView& p) { p.setTempAlarmMode(false, Spacing::PropertiesDialog); }, ui::info_panel::tempAlarmMode,
         "Temper. Alarm    :   Disabled"},
        {[](InfoPanelView& p) { p.setTempAlarmHigh(35, Spacing::PropertiesDialog); }, ui::info_panel::tempAlarmHigh,
         "    High (deg.C)   :   35"},
        {[](InfoPanelView& p) { p.setTempAlarmLow(5); }, ui::info_panel::tempAlarmLow, "    Low  (deg.C)      :   5"},
        {[](InfoPanelView& p) { p.setPressAlarmMode(true, Spacing::PropertiesDialog); }, ui::info_panel::pressAlarmMode,
         "Pressure Alarm   :   Enabled"},
        {[](InfoPanelView& p) { p.setPressAlarmHigh(95, Spacing::ReadBack); }, ui::info_panel::pressAlarmHigh,
         "    High (PSI)           :   95"},
        {[](InfoPanelView& p) { p.setPressAlarmLow(1.5, Spacing::PropertiesDialog); }, ui::info_panel::pressAlarmLow,
         "    Low  (PSI)      :   1.5"},
    };
    // A new ViewState and panel for each case, so the signal count and the text belong to that
    // setter alone.
    for (const Case& c : cases) {
        ViewState view;
        InfoPanelView panel(view);
        // The spy is attached before the setter runs, so it sees every write the setter makes.
        QSignalSpy written(&view, &ViewState::textChanged);
        c.set(panel);
        // A count other than one ends the test at once, naming the control.
        ASSERT_EQ(written.count(), 1) << c.line;
        // The signal's first argument is the object name of the control written.
        EXPECT_EQ(written[0][0].toString(), c.line.objectName());
        // Markup in a value, as in the description case, is stored as given.
        EXPECT_EQ(view.text(c.line), c.text);
    }
}

} // namespace
