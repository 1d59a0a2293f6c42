// The properties dialog as the user meets it, offscreen: every name the logic uses has its
// control, the controls show the records, the value boxes' keys, and Escape as Cancel.
#include "properties_fixture.h"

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

class PropertiesDialogTest : public PropertiesFixture {
protected:
    PropertiesDialogTest() { dialog.show(); }

    template <typename T> T* child(const QString& name)
    {
        T* c = dialog.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    QLineEdit* box(const QString& name) { return child<QLineEdit>(name); }
    void click(const QString& name) { child<QAbstractButton>(name)->click(); }
    void activate(const QString& list, int index)
    {
        auto* combo = child<QComboBox>(list);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    DevicePropertiesDialog dialog{runner, mainView, nullptr, dir.path()};
};

TEST_F(PropertiesDialogTest, EveryControlTheLogicNamesIsThereAndShowsTheRecords)
{
    EXPECT_EQ(dialog.objectName(), "frmDProp");
    EXPECT_EQ(dialog.windowTitle(), "Device Properties...");
    auto* tabs = child<QTabWidget>("tabSettings");
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(4), "K Factors...");
    EXPECT_EQ(child<QLabel>("lblTotalU")->text(), "2");
    EXPECT_EQ(child<QComboBox>("cboNumU")->currentText(), "1");
    EXPECT_EQ(box("txtName")->text(), "NXF");
    EXPECT_EQ(box("txtAddress")->toolTip(), "Must be two hexadecimal characters");
    EXPECT_TRUE(child<QRadioButton>("optCRC_0")->isChecked());
    EXPECT_EQ(child<QComboBox>("cboEUnit")->currentText(), "L/min ");
    EXPECT_EQ(child<QComboBox>("cboGasTable")->itemText(9), "10");
    EXPECT_EQ(child<QComboBox>("cboRelay2Ass")->itemText(4), "Alarm Range");
    EXPECT_EQ(box("txtAHigh")->text(), "90");
    EXPECT_EQ(child<QLabel>("lblStopTotalEU")->text(), "  L");
    EXPECT_FALSE(child<QWidget>("fraWarmUP")->isVisibleTo(&dialog));

    // Drive every kind of control, on both devices, so that every name the logic uses is met.
    activate("cboNumU", 1);
    EXPECT_EQ(box("txtName")->text(), "Line B");
    EXPECT_EQ(child<QLabel>("lblDevNum")->text(), "7");
    registry.state(2).tempPressInstalled = 0;
    activate("cboNumU", 1);
    EXPECT_FALSE(child<QWidget>("fraTAlarm")->isEnabled());
    EXPECT_FALSE(child<QWidget>("optAInt_1")->isEnabled());
    activate("cboNumU", 0);
    for (int tab = 0; tab < 5; ++tab)
        tabs->setCurrentIndex(tab);
    EXPECT_EQ(dialog.logic().currentTab, 5);
    click("optAEnable_0");
    click("optKfactor_1");
    click("optCRC_1");
    click("optCRC_0");
    click("optWUD_0");
    activate("cboRelay1Ass", 3);
    activate("cboEUnit", 4);
    activate("cboGasTable", 2);
    QTest::keyClicks(box("txtTStart"), "5");
    QTest::keyClick(box("txtTStart"), Qt::Key_Return);
    QTest::keyClicks(box("txtInternalKF"), "2");
    box("txtUserEUfactor")->setText("");
    QTest::keyClicks(box("txtUserEUfactor"), "2.5");
    activate("cboTimeBase", 0);
    activate("cboDensityYesNo", 0);
    click("cmdUpdate");
    prompts.answer(PromptButton::Yes);
    click("cmdTSetZero");
    QTest::keyClicks(box("txtName"), "x");
    prompts.answerInput("3");
    prompts.answerInput("0C");
    click("cmdAdd");
    EXPECT_EQ(child<QComboBox>("cboNumU")->count(), 3);
    EXPECT_EQ(child<QComboBox>("cboNumU")->currentText(), "3");
    prompts.answer(PromptButton::Yes);
    click("cmdRemuve");
    EXPECT_EQ(child<QComboBox>("cboNumU")->count(), 2);
    EXPECT_EQ(child<QComboBox>("cboNumU")->currentText(), "1");

    EXPECT_EQ(sent(), QStringList({"!0A,A,E", "!0A,K,I,1", "!0A,r,1,l", "!0A,T,F,25.0", "!0A,K,I,12",
                                   "!0A,U,UD,2.5,S,N", "!0A,t,z"}));
    EXPECT_EQ(child<QLabel>("lblTotal")->text(), "0");
    EXPECT_EQ(registry.entry(1).name, "NXFx");
    EXPECT_EQ(registry.state(1).warmUpDelay, 1);
    EXPECT_TRUE(dialog.missedControlNames().isEmpty()) << dialog.missedControlNames().join(", ").toStdString();
}

TEST_F(PropertiesDialogTest, ValueBoxesFilterKeysAndEnterSendsWithoutClosingTheDialog)
{
    QLineEdit* high = box("txtAHigh");
    high->selectAll();
    QTest::keyClicks(high, "5-/5");
    EXPECT_EQ(high->text(), "55");
    EXPECT_EQ(told(), QStringList({keyRefusal('-'), keyRefusal('/')}));
    QTest::keyClick(high, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(sent(), QStringList{"!0A,A,H,55.0"});
    EXPECT_TRUE(dialog.isVisible());

    // A paste passes the filter and is checked on Enter.
    QApplication::clipboard()->setText("-5");
    high->selectAll();
    QTest::keyClick(high, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(high->text(), "-5");
    QTest::keyClick(high, Qt::Key_Return);
    EXPECT_EQ(told(), QStringList{keyRefusal('-')});
    EXPECT_EQ(high->text(), "55");
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(PropertiesDialogTest, EscapeCancelsButWaitsLikeOkForAnExchangeUnderWay)
{
    QTest::keyClicks(box("txtName"), " 2");
    replies["A,H,55.0"] = QByteArray(); // no reply: the exchange waits out the time-out
    box("txtAHigh")->setText("55");
    emit box("txtAHigh")->textEdited("55");
    bool lockedWhileWaiting = false;
    QTimer::singleShot(0, [&] {
        lockedWhileWaiting = !child<QPushButton>("cmdOK")->isEnabled() && !child<QPushButton>("cmdCancel")->isEnabled()
                             && !child<QComboBox>("cboNumU")->isEnabled();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QTest::keyClick(box("txtAHigh"), Qt::Key_Return);
    EXPECT_TRUE(lockedWhileWaiting);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(registry.entry(1).name, "NXF 2");

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(registry.entry(1).name, "NXF");
}

TEST_F(PropertiesDialogTest, OkSavesAndCloses)
{
    QTest::keyClicks(box("txtName"), "!");
    click("cmdOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(fileBytes(), "\"1\",\"0A\",\"NXF!\",1,1,1,0,1\r\n\"7\",\"0B\",\"Line B\",1,1,1,0,1\r\n");
}

} // namespace
