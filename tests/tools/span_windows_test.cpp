// The span setting's two windows: shown and hidden by the procedure, Save and Cancel reach it, and
// every name it uses reaches a control.
#include "tool_fixture.h"

#include "controls/span_controls.h"
#include "tools/span/span_windows.h"
#include "widgets/view_binder.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace nxf;
using namespace nxf::test;

namespace {

// Fixture that binds the real reading and progress windows to the span procedure. Both windows are
// declared after span, so they are built with it. The two Yes answers are queued here for every
// test.
class SpanWindows : public ::testing::Test, protected ToolLine {
protected:
    SpanWindows()
        : ToolLine("Span setting", atFullFlow()), span(session, windowView, cancel), reading(span),
          progress(span, session)
    {
        prompts.answer(PromptButton::Yes);
        prompts.answer(PromptButton::Yes);
    }
    // Clicks `button` of frmSetSpan once it shows a reading.
    void clickOnReading(const Control& button)
    {
        // `reading` is the connection's context, so the handler runs only while that window
        // exists.
        QObject::connect(
            &span.readingView, &ViewState::textChanged, &reading, [this, button](const QString&, const QString& t) {
                // Skips the bare instruction and any update after the first click.
                if (t == SpanSetting::kInstruction || clicked)
                    return;
                clicked = true;
                // The label and the modal state are captured when the reading first appears,
                // before the click closes the window.
                label = reading.findChild<QLabel*>("Label1")->text();
                shownModal = reading.isVisible() && reading.isModal();
                // The click is queued so it happens outside the text-change signal.
                QTimer::singleShot(0, &reading, [this, button] { reading.findChild<QPushButton*>(button)->click(); });
            });
    }

    ViewState windowView;
    CancelFlag cancel;
    SpanSetting span;
    SpanReadingWindow reading;
    SpanProgressWindow progress;
    bool clicked = false;
    bool shownModal = false;
    QString label;
};

TEST_F(SpanWindows, SaveWritesTheTableWithTheProgressWindowUp)
{
    clickOnReading(ui::span::save);
    bool progressShown = false;
    // Sampled at every pause, so this records whether the progress window was visible while the
    // writes went on.
    QObject::connect(&session, &ToolSession::paused, [&] { progressShown = progressShown || progress.isVisible(); });
    span.run();
    EXPECT_TRUE(shownModal);
    EXPECT_EQ(reading.windowTitle(), "System Monitor - Span Adjustment");
    EXPECT_TRUE(label.startsWith("Set Flow to 100% Full Scale. Set Gain Jumpers/RFE to read 2500-3650 counts. "
                                 "Click [Save] when Done, [Cancel] to Exit.\n\n"));
    EXPECT_TRUE(label.endsWith("Comp=3000"));
    EXPECT_TRUE(progressShown);
    // 22 writes: the two before the table and the twenty of the table.
    EXPECT_EQ(writes().size(), 22);
    EXPECT_FALSE(reading.isVisible());
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.findChild<QProgressBar*>(ui::span::progress)->value(), 21);
    // An empty list means every control name the procedure used was found in the window.
    EXPECT_TRUE(reading.binding()->missedNames().isEmpty());
    EXPECT_TRUE(progress.binding()->missedNames().isEmpty());
}

TEST_F(SpanWindows, ClosingTheReadingWindowIsCancel)
{
    // Closing the window as soon as a reading appears must act like Cancel.
    QObject::connect(&span.readingView, &ViewState::textChanged, &reading, [this](const QString&, const QString& t) {
        if (t != SpanSetting::kInstruction)
            QTimer::singleShot(0, &reading, [this] { reading.close(); });
    });
    span.run();
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_FALSE(reading.isVisible());
    // Only the two questions were asked, and no message followed them.
    EXPECT_EQ(prompts.messages().size(), 2);
}

} // namespace
