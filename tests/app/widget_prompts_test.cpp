// The posted message box: on screen as the blocking one would be, while the caller goes on.
#include "app/widget_prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

TEST(WidgetPrompts, APostedMessageLeavesTheCallerFreeAndAnswersWhenClicked)
{
    QWidget window;
    window.show();
    WidgetPrompts prompts(&window);
    std::optional<PromptButton> answer;
    prompts.postMessage("Disk full\rNo space", {}, PromptButtons::RetryCancel, PromptIcon::Critical,
                        [&](PromptButton b) { answer = b; });
    EXPECT_FALSE(answer) << "answered before the user did";

    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Disk full\nNo space");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Retry | QMessageBox::Cancel);
    EXPECT_EQ(box->windowTitle(), QApplication::applicationDisplayName());

    // Timers go on behind it.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    while (ticks < 3)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(answer);

    box->button(QMessageBox::Retry)->click();
    EXPECT_EQ(answer, PromptButton::Retry);
}

} // namespace
