// The posted message box: on screen as the blocking one would be, while the caller goes on; the
// file boxes: opened in the folder last used for their kind.
#include "app/widget_prompts.h"
#include "port/settings_store.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

// The test finds the box through the active modal widget, so it must be on screen when postMessage
// returns, yet the callback may fire only on a click.
TEST(WidgetPrompts, APostedMessageLeavesTheCallerFreeAndAnswersWhenClicked)
{
    QWidget window;
    window.show();
    WidgetPrompts prompts(&window);
    std::optional<PromptButton> answer;
    // The carriage return must come out as a line feed, and the text must stay plain rather than
    // markup.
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
    // The 1 ms timer reaching three ticks shows the event loop keeps running while the box is
    // open.
    timer.start(1);
    while (ticks < 3)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(answer);

    // The answer is checked straight after the click, so it must be delivered synchronously.
    box->button(QMessageBox::Retry)->click();
    EXPECT_EQ(answer, PromptButton::Retry);
}

} // namespace

namespace {

// Answers the next file box with `answer` (a path, or empty to cancel) and notes where it opened.
void answerNextFileBox(const QString& answer, QString* openedIn)
{
    // The file box opens inside a blocking call, so the answer waits in the event loop; if the box
    // is not up yet, the lambda queues itself again.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!box) {
            answerNextFileBox(answer, openedIn); // not up yet
            return;
        }
        *openedIn = box->directory().absolutePath();
        if (answer.isEmpty()) {
            box->reject();
            return;
        }
        box->selectFile(answer);
        static_cast<QDialog*>(box)->accept();
    });
}

TEST(WidgetPrompts, FileBoxesOpenWhereTheLastFileOfTheirKindWasChosen)
{
    QTemporaryDir dir;
    SettingsStore store(std::make_unique<QSettings>(dir.filePath("nxf.ini"), QSettings::IniFormat));
    FileFolders folders(store);
    WidgetPrompts prompts;
    prompts.setFileFolders(&folders);
    const QString filter = QStringLiteral("Log Files (*.TLG *.tlg);;All Files (*)");
    const QString proposed = dir.filePath("logs/My_TLog1.tlg");
    QDir().mkpath(dir.filePath("plant"));

    QString openedIn;
    // With nothing stored, the box opens in the proposed path's folder, logs; choosing plant/a.tlg
    // makes plant the .tlg folder, so the next box opens there.
    answerNextFileBox(dir.filePath("plant/a.tlg"), &openedIn);
    EXPECT_EQ(prompts.saveFileName("Log", filter, proposed), dir.filePath("plant/a.tlg"));
    EXPECT_EQ(openedIn, dir.filePath("logs"));

    answerNextFileBox(QString(), &openedIn);
    EXPECT_EQ(prompts.saveFileName("Log", filter, proposed), QString());
    EXPECT_EQ(openedIn, dir.filePath("plant"));
    EXPECT_EQ(store.value("Folders/tlg", {}), dir.filePath("plant")) << "a cancelled box forgets nothing";
}

} // namespace
