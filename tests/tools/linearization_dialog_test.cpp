// frmCalibrateCL: the rows fill once the table is read, a chosen row is highlighted and drives the
// scroll bar, keys a box does not take are dropped with the message, and closing the dialog by its
// close button restores the engineering unit as Exit does.
#include "tool_fixture.h"

#include "controls/linearization_controls.h"
#include "tools/linearization/linearization_dialog.h"
#include "widgets/view_binder.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

using namespace nxf;
using namespace nxf::test;

namespace {

class LinearizationDialogTest : public ::testing::Test, protected ToolLine {
protected:
    // The table is declared before the dialog, so it is built first and exists when the dialog
    // takes a reference to it.
    LinearizationDialogTest() : ToolLine("Linearization"), table(session), dialog(table, session) {}
    template <typename T> T* get(const QString& name)
    {
        // Widgets are looked up by object name; a name that is not found is reported as a failure
        // that shows the name.
        T* w = dialog.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    Linearization table;
    LinearizationDialog dialog;
};

TEST_F(LinearizationDialogTest, RowsHighlightDriveTheScrollBarAndCloseRestoresTheUnit)
{
    // Engineering unit 1 is the one the close at the end must restore, as "U,L/min".
    registry.state(1).engUnit = 1;
    dialog.show();
    EXPECT_FALSE(get<QRadioButton>(ui::linearization::pointOptions[0])->isEnabled());
    dialog.runProcedure([this] { table.load(); });
    EXPECT_EQ(dialog.windowTitle(), "Gas Table Calibration.");
    // Rows run from 100 % at row 0 down to 10 % at row 9. Row r's counts sit at location 133 - 2r,
    // so row 3 shows 127.
    EXPECT_EQ(get<QLineEdit>("Text2_9")->text(), "408");
    EXPECT_EQ(get<QLineEdit>("Text1_0")->text(), "100.0");
    EXPECT_EQ(get<QLabel>(ui::linearization::locations[3])->text(), "127");

    // Selecting row 3 enables only its counts box, colours it yellow with red text, and moves the
    // scroll bar to that row's counts (2136).
    get<QRadioButton>(ui::linearization::pointOptions[3])->click();
    auto* counts = get<QLineEdit>("Text2_3");
    EXPECT_TRUE(counts->isEnabled());
    EXPECT_FALSE(get<QLineEdit>("Text2_2")->isEnabled());
    EXPECT_EQ(counts->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(counts->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_NE(get<QLineEdit>("Text2_2")->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
    auto* scroll = get<QScrollBar>("VScroll1");
    EXPECT_EQ(scroll->value(), 2136);

    trace.clear();
    // A scroll-bar move is copied into the counts box and written to the row's location at once.
    scroll->setValue(2140);
    EXPECT_EQ(counts->text(), "2140");
    EXPECT_EQ(writes(), QStringList{"mw,127,2140"});

    auto* flow = get<QLineEdit>("Text1_3");
    flow->setFocus();
    flow->selectAll();
    // The "/" is dropped, so "70.5" remains. Return then writes the flow to location 128, the
    // counts location plus one, as a fraction: 70.5 / 100 = 0.705.
    QTest::keyClicks(flow, "70/.5");
    EXPECT_EQ(flow->text(), "70.5");
    EXPECT_EQ(prompts.messages().last(), "You can use only numerical characters [0-9]!\r ASCII(47)    Try again!");
    QTest::keyClick(flow, Qt::Key_Return);
    EXPECT_EQ(writes().last(), "mw,128,0.705");

    trace.clear();
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, [&] { finished = true; });
    // Closing through the window's close button still emits finished and sends only the unit
    // restore.
    dialog.close();
    EXPECT_TRUE(finished);
    EXPECT_EQ(heard(), QStringList{"U,L/min"});
    // missedNames lists the names the binder could not find, so an empty list means every bound
    // widget exists in the dialog.
    EXPECT_TRUE(dialog.binding()->missedNames().isEmpty()) << dialog.binding()->missedNames().join(',').toStdString();
}

} // namespace
