// The properties dialog as the user meets it, offscreen: every name the logic uses has its
// control, the controls show the records, the value boxes' keys, and Escape as Cancel.
#include "properties_fixture.h"

#include "controls/device_properties_controls.h"
#include "properties/device_properties_dialog.h"
#include "properties/value_boxes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace nxf;
using namespace nxf::test;

namespace {

// Shows the dialog before each test so that key clicks, visibility and enabled state act as they
// would for a user. Controls are found by their object names.
class PropertiesDialogTest : public PropertiesFixture {
protected:
    PropertiesDialogTest() { dialog.show(); }

    // EXPECT_NE records a missing control as a failure without stopping the test, and the null
    // pointer is still returned to the caller.
    template <typename T> T* child(const QString& name)
    {
        T* c = dialog.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    QLineEdit* box(const QString& name) { return child<QLineEdit>(name); }
    void click(const QString& name) { child<QAbstractButton>(name)->click(); }
    // setCurrentIndex does not raise activated, which Qt emits only for a user's choice, so the
    // signal is emitted by hand to reach whatever listens for a pick.
    void activate(const QString& list, int index)
    {
        auto* combo = child<QComboBox>(list);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Built fresh for each test from the fixture's members, so every test starts from the
    // fixture's two-device table.
    DevicePropertiesDialog dialog{runner, mainView, nullptr, dir.path()};
};

TEST_F(PropertiesDialogTest, EveryControlTheLogicNamesIsThereAndShowsTheRecords)
{
    EXPECT_EQ(dialog.objectName(), ui::device_properties::window);
    EXPECT_EQ(dialog.windowTitle(), "Device Properties...");
    // The tab widget, like cmdOK and cmdCancel below, is looked up by a literal name rather than
    // by a ui::device_properties constant.
    auto* tabs = child<QTabWidget>("tabSettings");
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(4), "K Factors...");
    EXPECT_EQ(child<QLabel>(ui::device_properties::deviceCount)->text(), "2");
    EXPECT_EQ(child<QComboBox>(ui::device_properties::deviceList)->currentText(), "1");
    EXPECT_EQ(box(ui::device_properties::name)->text(), "NXF");
    EXPECT_EQ(box(ui::device_properties::address)->toolTip(), "Must be two hexadecimal characters");
    EXPECT_TRUE(child<QRadioButton>(ui::device_properties::deviceStatusOptions[0])->isChecked());
    EXPECT_EQ(child<QComboBox>(ui::device_properties::engineeringUnitList)->currentText(), "L/min ");
    EXPECT_EQ(child<QComboBox>(ui::device_properties::gasTableList)->itemText(9), "10");
    EXPECT_EQ(child<QComboBox>(ui::device_properties::relay2Action)->itemText(4), "Alarm Range");
    EXPECT_EQ(box(ui::device_properties::flowAlarmHigh)->text(), "90");
    EXPECT_EQ(child<QLabel>(ui::device_properties::totalizerStopUnit)->text(), "  L");
    // isVisibleTo asks whether the frame would be visible whenever the dialog is, so the answer
    // does not hang on the window being mapped.
    EXPECT_FALSE(child<QWidget>(ui::device_properties::warmUpFrame)->isVisibleTo(&dialog));

    // Drive every kind of control, on both devices, so that every name the logic uses is met.
    activate(ui::device_properties::deviceList, 1);
    EXPECT_EQ(box(ui::device_properties::name)->text(), "Line B");
    EXPECT_EQ(child<QLabel>(ui::device_properties::deviceNumber)->text(), "7");
    // Changing the registry alone leaves the controls as they were. The list is activated again so
    // that device 2 is redrawn without its temperature/pressure option, which turns the
    // temperature alarm frame and the second flow-condition option off.
    registry.state(2).tempPressInstalled = 0;
    activate(ui::device_properties::deviceList, 1);
    EXPECT_FALSE(child<QWidget>(ui::device_properties::tempAlarmFrame)->isEnabled());
    EXPECT_FALSE(child<QWidget>(ui::device_properties::flowConditionOptions[1])->isEnabled());
    activate(ui::device_properties::deviceList, 0);
    // After index 4 is shown, the logic's currentTab reads 5.
    for (int tab = 0; tab < 5; ++tab)
        tabs->setCurrentIndex(tab);
    EXPECT_EQ(dialog.logic().currentTab, 5);
    click(ui::device_properties::flowAlarmOptions[0]);
    click(ui::device_properties::kFactorSourceOptions[1]);
    click(ui::device_properties::deviceStatusOptions[1]);
    click(ui::device_properties::deviceStatusOptions[0]);
    click(ui::device_properties::warmUpOptions[0]);
    activate(ui::device_properties::relay1Action, 3);
    activate(ui::device_properties::engineeringUnitList, 4);
    activate(ui::device_properties::gasTableList, 2);
    // The typed 5 lands after the box's stored 2, so Return sends start flow 25 with one decimal:
    // T,F,25.0.
    QTest::keyClicks(box(ui::device_properties::totalizerStartFlow), "5");
    QTest::keyClick(box(ui::device_properties::totalizerStartFlow), Qt::Key_Return);
    // No Enter is pressed: this box sends as its text changes. The 2 after the existing 1 gives
    // K,I,12, and the earlier K,I,1 came from choosing the internal source.
    QTest::keyClicks(box(ui::device_properties::internalKFactor), "2");
    // The factor box is cleared so the keys give exactly 2.5. Time base 0 and density 0 then
    // appear as S and N in the sent line.
    box(ui::device_properties::userUnitFactor)->setText("");
    QTest::keyClicks(box(ui::device_properties::userUnitFactor), "2.5");
    activate(ui::device_properties::userUnitTimeBase, 0);
    activate(ui::device_properties::userUnitDensity, 0);
    click(ui::device_properties::userUnitApply);
    // Answers are queued before the click that asks for them; this Yes answers the set-to-zero
    // warning.
    prompts.answer(PromptButton::Yes);
    click(ui::device_properties::totalizerSetZero);
    QTest::keyClicks(box(ui::device_properties::name), "x");
    // Add asks for a number and then an address, so both answers are queued before the click.
    prompts.answerInput("3");
    prompts.answerInput("0C");
    click(ui::device_properties::addDevice);
    EXPECT_EQ(child<QComboBox>(ui::device_properties::deviceList)->count(), 3);
    EXPECT_EQ(child<QComboBox>(ui::device_properties::deviceList)->currentText(), "3");
    prompts.answer(PromptButton::Yes);
    click(ui::device_properties::removeDevice);
    EXPECT_EQ(child<QComboBox>(ui::device_properties::deviceList)->count(), 2);
    EXPECT_EQ(child<QComboBox>(ui::device_properties::deviceList)->currentText(), "1");

    // Only controls that talk to the instrument appear here. Status, unit, gas table, name and
    // add/remove send nothing.
    EXPECT_EQ(sent(), QStringList({"!0A,A,E", "!0A,K,I,1", "!0A,r,1,l", "!0A,T,F,25.0", "!0A,K,I,12",
                                   "!0A,U,UD,2.5,S,N", "!0A,t,z"}));
    EXPECT_EQ(child<QLabel>(ui::device_properties::totalizerReading)->text(), "0");
    // The typed x is appended to device 1's name, and the registry holds it before any OK.
    EXPECT_EQ(registry.entry(1).name, "NXFx");
    EXPECT_EQ(registry.state(1).warmUpDelay, 1);
    // Empty once every kind of control has been driven on both devices: each name the logic looked
    // up had its widget.
    EXPECT_TRUE(dialog.missedControlNames().isEmpty()) << dialog.missedControlNames().join(", ").toStdString();
}

TEST_F(PropertiesDialogTest, ValueBoxesFilterKeysAndEnterSendsWithoutClosingTheDialog)
{
    QLineEdit* high = box(ui::device_properties::flowAlarmHigh);
    high->selectAll();
    QTest::keyClicks(high, "5-/5");
    // The filter drops - and / as they are typed and reports each one, so only the two 5s reach
    // the box.
    EXPECT_EQ(high->text(), "55");
    EXPECT_EQ(told(), QStringList({keyRefusal('-'), keyRefusal('/')}));
    // Keypad Enter acts like Return. The value is sent with one decimal and the dialog stays
    // visible, so the key does not close it.
    QTest::keyClick(high, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(sent(), QStringList{"!0A,A,H,55.0"});
    EXPECT_TRUE(dialog.isVisible());

    // A paste passes the filter and is checked on Enter.
    QApplication::clipboard()->setText("-5");
    high->selectAll();
    QTest::keyClick(high, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(high->text(), "-5");
    // On Return the pasted text is held to the same keys. The minus is refused, the box goes back
    // to the stored 55, and nothing is sent.
    QTest::keyClick(high, Qt::Key_Return);
    EXPECT_EQ(told(), QStringList{keyRefusal('-')});
    EXPECT_EQ(high->text(), "55");
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(PropertiesDialogTest, EscapeCancelsButWaitsLikeOkForAnExchangeUnderWay)
{
    QTest::keyClicks(box(ui::device_properties::name), " 2");
    replies["A,H,55.0"] = QByteArray(); // no reply: the exchange waits out the time-out
    box(ui::device_properties::flowAlarmHigh)->setText("55");
    // setText does not emit textEdited, so the signal is raised by hand the way typing would raise
    // it.
    emit box(ui::device_properties::flowAlarmHigh)->textEdited("55");
    bool lockedWhileWaiting = false;
    // A zero timer fires only when an event loop runs, and here that is inside the Return handling
    // while the exchange waits. It records whether OK, Cancel and the device list are disabled,
    // then presses Escape.
    QTimer::singleShot(0, [&] {
        lockedWhileWaiting = !child<QPushButton>("cmdOK")->isEnabled() && !child<QPushButton>("cmdCancel")->isEnabled()
                             && !child<QComboBox>(ui::device_properties::deviceList)->isEnabled();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QTest::keyClick(box(ui::device_properties::flowAlarmHigh), Qt::Key_Return);
    EXPECT_TRUE(lockedWhileWaiting);
    // The Escape pressed during the wait did not close the dialog, and the name edit already sits
    // in the registry.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(registry.entry(1).name, "NXF 2");

    // With nothing waiting, Escape rejects the dialog, and rejecting restores the name the table
    // held before.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(registry.entry(1).name, "NXF");
}

TEST_F(PropertiesDialogTest, OkSavesAndCloses)
{
    QTest::keyClicks(box(ui::device_properties::name), "!");
    click("cmdOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // One CRLF-ended line per device: quoted number, address and name, then five plain fields. The
    // name keeps the typed !.
    EXPECT_EQ(fileBytes(), "\"1\",\"0A\",\"NXF!\",1,1,1,0,1\r\n\"7\",\"0B\",\"Line B\",1,1,1,0,1\r\n");
}

} // namespace
