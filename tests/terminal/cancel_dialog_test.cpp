// The "Monitor" dialog of long operations and the cancel flag it sets.
#include "terminal/cancel_dialog.h"

#include "common/event_wait.h"
#include "controls/cancel_send_controls.h"
#include "terminal/cancel_flag.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

// The fixture shows a second top-level window, `other`, next to the dialog, so tests have
// somewhere to move the activation. Members are built in declaration order, so `flag` must stay
// declared before `dialog`, which is constructed from it.
class CancelDialogTest : public ::testing::Test {
protected:
    CancelDialogTest()
    {
        other.setObjectName("other");
        other.show();
        dialog.setLabelText("Reading the gas table...");
        dialog.show();
    }

    // Waits in the event loop until `w` is, or is no longer, the active window.
    static bool waitActive(QWidget& w, bool active, int ms = 2000)
    {
        // The check runs against focusWindowChanged, so it reacts as the activation moves. The
        // tests read a false result as "not reached within ms", which is why the negative checks
        // pass a short 300.
        return waitUntil(
            qApp, &QGuiApplication::focusWindowChanged, [&] { return w.isActiveWindow() == active; }, ms);
    }
    // activateWindow only asks the window system; the following wait is what makes the activation
    // real before a test goes on.
    bool activate(QWidget& w)
    {
        w.activateWindow();
        return waitActive(w, true);
    }

    QWidget other;
    CancelFlag flag;
    // Holds the fixture's flag, so setting or resetting `flag` in a test is what the dialog sees.
    CancelDialog dialog{flag};
};

} // namespace

TEST_F(CancelDialogTest, IsTheTopmostMonitorDialogWithItsNamedControls)
{
    EXPECT_EQ(dialog.objectName(), ui::cancel_send::window);
    EXPECT_EQ(dialog.windowTitle(), "Monitor");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog.isModal());
    // The tests find the button and label by these object names, so renaming them in the dialog
    // breaks the lookups.
    auto* button = dialog.findChild<QPushButton*>("Command1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Cancel");
    auto* label = dialog.findChild<QLabel*>("Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Reading the gas table...");
}

// A second click on an already set flag must not emit changed again. Two clicks therefore give
// exactly one signal, and reset clears the flag.
TEST_F(CancelDialogTest, TheButtonSetsTheFlagOnce)
{
    QSignalSpy changed(&flag, &CancelFlag::changed);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(flag.isSet());
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 1);
    flag.reset();
    EXPECT_FALSE(flag.isSet());
}

TEST_F(CancelDialogTest, ComesBackWhenAnotherWindowTakesTheActivationUntilCancelled)
{
    ASSERT_TRUE(activate(dialog));
    // Not waited on here: the next two waits need to catch the dialog first losing the activation,
    // then getting it back.
    other.activateWindow();
    // The other window is activated first; the dialog takes the activation back.
    EXPECT_TRUE(waitActive(dialog, false));
    EXPECT_TRUE(waitActive(dialog, true));

    // After the flag is set, the dialog no longer reclaims the activation, so `other` keeps it.
    flag.set();
    other.activateWindow();
    ASSERT_TRUE(waitActive(other, true));
    EXPECT_FALSE(waitActive(dialog, true, 300)) << "once cancelled it stays in the background";
}

// A modal dialog of the program is not a window the monitor dialog takes the activation back from.
TEST_F(CancelDialogTest, AModalQuestionOfTheProgramKeepsTheActivation)
{
    ASSERT_TRUE(activate(dialog));
    QDialog question;
    question.setModal(true);
    question.show();
    ASSERT_TRUE(waitActive(question, true));
    EXPECT_FALSE(waitActive(dialog, true, 300));
    EXPECT_TRUE(question.isActiveWindow());
}

namespace {

// The operation ends at the moment the dialog loses the activation.
class EndedOnDeactivation : public CancelDialog {
public:
    using CancelDialog::CancelDialog;

protected:
    // Base handling runs first. Hiding on the deactivation then stands in for an operation that
    // ends at that moment, while a reclaim may already be pending.
    void changeEvent(QEvent* event) override
    {
        CancelDialog::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && !isActiveWindow())
            hide();
    }
};

} // namespace

TEST_F(CancelDialogTest, AHideByTheOperationWinsOverAReturnAlreadyUnderWay)
{
    // The fixture's own dialog is hidden so it cannot compete for the activation with `ended`.
    dialog.hide();
    EndedOnDeactivation ended(flag);
    ended.show();
    ASSERT_TRUE(activate(ended));
    other.activateWindow();
    ASSERT_TRUE(waitActive(other, true));
    EXPECT_FALSE(waitActive(ended, true, 300));
    EXPECT_FALSE(ended.isVisible());
}

TEST_F(CancelDialogTest, EscapeDoesNotPutItAwayButTheOperationsCloseDoes)
{
    ASSERT_TRUE(activate(dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    // close() returning true means the close was accepted even with the flag unset.
    EXPECT_TRUE(dialog.close()) << "the operation ends it without the flag";
    EXPECT_FALSE(dialog.isVisible());
    // The activation moving on after the close does not bring it back.
    EXPECT_FALSE(waitActive(dialog, true, 300));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(CancelDialogTest, EscapeClosesItOnceCancelled)
{
    // Once cancelled, Escape is allowed to put the dialog away.
    flag.set();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}
