// frmZeroMan: the scroll bar and the zero box drive the instrument, letters are dropped with the
// message, and Exit while polling closes once the poll in progress has finished.
#include "tool_fixture.h"

#include "tools/zero_adjust/zero_dialog.h"
#include "widgets/view_binder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace nxf;
using namespace nxf::test;

namespace {

class ZeroDialogTest : public ::testing::Test, protected ToolLine {
protected:
    ZeroDialogTest() : ToolLine("Manual zero"), zero(session), dialog(zero, session) {}
    ZeroAdjust zero;
    ZeroDialog dialog;
};

TEST_F(ZeroDialogTest, ControlsDriveTheZeroAndExitEndsThePolling)
{
    instrument().handle("iq,4615,6");
    dialog.show();
    auto* text = dialog.findChild<QLineEdit*>("Text1");
    auto* scroll = dialog.findChild<QScrollBar*>("VScroll1");
    ASSERT_TRUE(text && scroll);
    EXPECT_EQ(dialog.windowTitle(), "Zero Adjustment (Manual)");
    EXPECT_EQ(scroll->value(), 2047);

    scroll->setValue(2060);
    EXPECT_EQ(text->text(), "2060");
    EXPECT_EQ(heard(), QStringList{"WRITE,0,2060"});

    text->clear();
    text->setFocus();
    QTest::keyClicks(text, "21x5");
    EXPECT_EQ(text->text(), "215");
    EXPECT_EQ(prompts.messages().last(), "You can use only numerical characters [0-9]!\r ASCII(120)    Try again!");
    trace.clear();
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(heard(), (QStringList{"write,0,215", "WRITE,0,215"}));
    EXPECT_EQ(scroll->value(), 215);

    // Opened again: the present zero is read, then polled counts show until Exit.
    trace.clear();
    dialog.runProcedure([this] { zero.load(); });
    EXPECT_EQ(heard(), (QStringList{"iq,4615,6", "Read,4"}));
    EXPECT_EQ(text->text(), "215");
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, [&] { finished = true; });
    QObject::connect(&session, &ToolSession::paused, &dialog, [this] {
        if (heard("read,2").size() == 1)
            dialog.findChild<QPushButton*>("cmdExit")->click();
    });
    ASSERT_TRUE(waitUntil(
        &dialog, &QDialog::finished, [&] { return finished; }, 5000));
    EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(), "644"); // 1560 less half of (2047 - 215)
    pauseEvents(20);
    EXPECT_EQ(heard("read,2").size(), 1); // no poll after Exit
    EXPECT_FALSE(zero.polling());
    EXPECT_TRUE(dialog.binding()->missedNames().isEmpty()) << dialog.binding()->missedNames().join(',').toStdString();
}

} // namespace
