// frmCalibrateAD: the tabs show one frame at a time, a calibration runs from its Start button with
// the stable-reading frame shown meanwhile, and every name reaches a control.
#include "tool_fixture.h"

#include "controls/analog_calibration_controls.h"
#include "tools/analog_calibration/calibration_dialog.h"
#include "widgets/view_binder.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

using namespace nxf;
using namespace nxf::test;

namespace {

class CalibrationDialogTest : public ::testing::Test, protected ToolLine {
protected:
    // calibration is declared before dialog, so it exists when the dialog takes it. The ToolLine
    // base is built before both, which gives them session.
    CalibrationDialogTest() : ToolLine("ADC/DAC calibration"), calibration(session), dialog(calibration, session)
    {
        calibration.load();
        dialog.show();
    }
    // A missing name records a failure that names it, and nullptr is still returned.
    template <typename T> T* get(const QString& name)
    {
        T* w = dialog.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    AnalogCalibration calibration;
    CalibrationDialog dialog;
};

TEST_F(CalibrationDialogTest, TabsStartButtonsAndTheWaitFrame)
{
    EXPECT_EQ(dialog.windowTitle(), "ADC / DAC Calibration");
    auto* tabs = get<QTabBar>(ui::analog_calibration::tabs);
    // The bar has five tabs. Index 2 is the flow output tab, and its tooltip gives the full title.
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(2), "F Out [DAC1]");
    EXPECT_EQ(tabs->tabToolTip(2), "Flow Analog Output Calibration");
    EXPECT_TRUE(get<QRadioButton>(ui::analog_calibration::interfaceOptions[0])->isChecked());
    EXPECT_TRUE(get<QGroupBox>(ui::analog_calibration::progressFrame)->isHidden());
    // Selecting tab 2 must hide page 0 and show page 2, so only one frame is visible at a time.
    tabs->setCurrentIndex(2);
    EXPECT_TRUE(get<QGroupBox>(ui::analog_calibration::tabPages[0])->isHidden());
    EXPECT_FALSE(get<QGroupBox>(ui::analog_calibration::tabPages[2])->isHidden());

    // The answers are queued before Start is clicked because the procedure asks for them while it
    // runs: Ok first, then the inputs 20 and 4 in that order.
    get<QRadioButton>(ui::analog_calibration::interfaceOptions[1])->click();
    prompts.answer(PromptButton::Ok);
    prompts.answerInput(QString("20"));
    prompts.answerInput(QString("4"));
    bool waitShown = false;
    // The wait frame is sampled at each session pause, the only point inside the run where it can
    // be seen. Once the run ends it must be hidden again.
    QObject::connect(&session, &ToolSession::paused, [&] {
        waitShown = waitShown || !get<QGroupBox>(ui::analog_calibration::progressFrame)->isHidden();
    });
    get<QPushButton>(ui::analog_calibration::flowOutputStart)->click();
    EXPECT_TRUE(waitShown);
    EXPECT_EQ(writes(), (QStringList{"MW,27,200.000000", "MW,28,-800.000000"}));
    EXPECT_EQ(get<QLabel>(ui::analog_calibration::flowOutputSpan)->text(), "DAC1 Span  :   20             200.000000");
    EXPECT_FALSE(get<QLabel>(ui::analog_calibration::flowOutputOffset)->isHidden());
    EXPECT_TRUE(get<QGroupBox>(ui::analog_calibration::progressFrame)->isHidden());
    EXPECT_TRUE(get<QPushButton>(ui::analog_calibration::tempInputStart)->isEnabled());
    // missedNames lists every name the logic used that matched no control, and the list must be
    // empty.
    EXPECT_TRUE(dialog.binding()->missedNames().isEmpty()) << dialog.binding()->missedNames().join(',').toStdString();
}

} // namespace
