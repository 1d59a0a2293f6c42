// frmZeroMan: the scroll bar and the zero box drive the instrument, letters are dropped with the
// message, and Exit while polling closes once the poll in progress has finished.
#include "tool_fixture.h"

#include "tools/zero_adjust/zero_dialog.h"
#include "widgets/view_binder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

using namespace nxf;
using namespace nxf::test;

namespace {

// `zero` is declared before `dialog`, so it is fully built before the dialog is bound to it.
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
    // 4095 - 2047 = 2048 at start, since the bar's position counts down from the top.
    EXPECT_EQ(scroll->value(), 4095 - 2047); // a scroll bar's position counts from the top

    // Position 2035 stands for zero 2060, which is shown in the box and written at once.
    scroll->setValue(4095 - 2060);
    EXPECT_EQ(text->text(), "2060");
    EXPECT_EQ(heard(), QStringList{"WRITE,0,2060"});

    text->clear();
    text->setFocus();
    // The 'x' is refused and reported by its code, 120, so the box keeps only "215".
    QTest::keyClicks(text, "21x5");
    EXPECT_EQ(text->text(), "215");
    EXPECT_EQ(prompts.messages().last(), "You can use only numerical characters [0-9]!\r ASCII(120)    Try again!");
    trace.clear();
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(heard(), (QStringList{"write,0,215", "WRITE,0,215"}));
    // 4095 - 215 = 3880; entering a value moves the bar to match.
    EXPECT_EQ(scroll->value(), 4095 - 215);

    // Opened again: the present zero is read, then polled counts show until Exit.
    trace.clear();
    dialog.runProcedure([this] { zero.load(); });
    EXPECT_EQ(heard(), (QStringList{"iq,4615,6", "Read,4"}));
    EXPECT_EQ(text->text(), "215");
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, [&] { finished = true; });
    // The handler uses `dialog` as its context and clicks Exit after the first pause that follows
    // a sensor read.
    QObject::connect(&session, &ToolSession::paused, &dialog, [this] {
        if (heard("read,2").size() == 1)
            dialog.findChild<QPushButton*>("cmdExit")->click();
    });
    ASSERT_TRUE(waitUntil(
        &dialog, &QDialog::finished, [&] { return finished; }, 5000));
    // 2047 - 215 = 1832, half of that is 916, and 1560 - 916 = 644.
    EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(), "644"); // 1560 less half of (2047 - 215)
    // Twenty milliseconds of events give a late poll the chance to show up if it were still
    // pending.
    pauseEvents(20);
    EXPECT_EQ(heard("read,2").size(), 1); // no poll after Exit
    EXPECT_FALSE(zero.polling());
    // The binding must have found every control name it looked for; any missing names are joined
    // into the failure message.
    EXPECT_TRUE(dialog.binding()->missedNames().isEmpty()) << dialog.binding()->missedNames().join(',').toStdString();
}

// The centre of `part` of `bar` as its style draws it.
QPoint centreOf(QScrollBar* bar, QStyle::SubControl part)
{
    // The option is filled from the bar's current state so that subControlRect returns the
    // geometry the style actually draws, whatever platform style is in use.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

TEST_F(ZeroDialogTest, TheBarMovesTheWayItsScaleReads)
{
    dialog.show();
    auto* scroll = dialog.findChild<QScrollBar*>("VScroll1");
    auto* text = dialog.findChild<QLineEdit*>("Text1");
    ASSERT_TRUE(scroll && text);
    struct Case {
        const char* what;
        std::function<void()> act;
        int change; // of the zero sent; 0: any rise
    };
    // The bar is inverted, so moving the handle up raises the zero: arrow and key steps add 1,
    // page steps add 16, and a drag of 30 pixels only has to raise it.
    const Case cases[] = {
        {"up arrow",
         [&] { QTest::mouseClick(scroll, Qt::LeftButton, {}, centreOf(scroll, QStyle::SC_ScrollBarSubLine)); }, 1},
        {"Up key", [&] { QTest::keyClick(scroll, Qt::Key_Up); }, 1},
        {"Page Up", [&] { QTest::keyClick(scroll, Qt::Key_PageUp); }, 16},
        {"click above the handle",
         [&] { QTest::mouseClick(scroll, Qt::LeftButton, {}, centreOf(scroll, QStyle::SC_ScrollBarSubPage)); }, 16},
        {"drag upwards",
         [&] {
             const QPoint handle = centreOf(scroll, QStyle::SC_ScrollBarSlider);
             QTest::mousePress(scroll, Qt::LeftButton, {}, handle);
             QTest::mouseMove(scroll, handle - QPoint(0, 30));
             QTest::mouseRelease(scroll, Qt::LeftButton, {}, handle - QPoint(0, 30));
         },
         0},
        {"down arrow",
         [&] { QTest::mouseClick(scroll, Qt::LeftButton, {}, centreOf(scroll, QStyle::SC_ScrollBarAddLine)); }, -1},
        {"Page Down", [&] { QTest::keyClick(scroll, Qt::Key_PageDown); }, -16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box is empty before the first action, so the starting zero of 2047 is used.
        const int before = text->text().isEmpty() ? 2047 : text->text().toInt();
        trace.clear();
        c.act();
        const int after = text->text().toInt();
        if (c.change != 0)
            EXPECT_EQ(after, before + c.change);
        else
            EXPECT_GT(after, before);
        ASSERT_FALSE(heard().isEmpty());
        EXPECT_EQ(heard().last(), QString("WRITE,0,%1").arg(after)); // the zero on the line is the one shown
        // The model's scroll value must follow the shown zero as well.
        EXPECT_EQ(zero.scrollValue(), after);
    }
    // 4095, the top of the scale, puts the handle at the top.
    text->setText("4095");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(scroll->value(), scroll->minimum());
    EXPECT_EQ(heard().last(), "WRITE,0,4095");
}

} // namespace
