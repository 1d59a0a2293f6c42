// Opening, writing and closing the communications log, with real file system failures.
#include "terminal/communications_log.h"

#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/toolbar_controls.h"
#include "support/file_size_limit.h"
#include "terminal_fixture.h"

#include <QDir>
#include <cstring>

using namespace nxf;
using namespace nxf::test;

namespace {

// The program directory points at a temporary folder for each test, so proposedName and any log
// files resolve under it. It is reset to an empty string afterwards.
class LogTest : public ::testing::Test {
protected:
    LogTest() { setProgramDirForTesting(dir.path()); }
    ~LogTest() override { setProgramDirForTesting(QString()); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // The open and close items are enabled in opposite states, on both the menu and the toolbar.
    void expectMenus(bool open) const
    {
        EXPECT_EQ(view.isEnabled(ui::main_menu::openCommLog), !open);
        EXPECT_EQ(view.isEnabled(ui::toolbar::openCommLog), !open);
        EXPECT_EQ(view.isEnabled(ui::main_menu::closeCommLog), open);
        EXPECT_EQ(view.isEnabled(ui::toolbar::closeCommLog), open);
    }
    // Keeps only the open and save file boxes from all recorded prompts, leaving message boxes
    // out.
    std::vector<AskedPrompt> fileDialogs() const
    {
        std::vector<AskedPrompt> out;
        for (const auto& a : prompts.asked)
            if (a.kind == AskedPrompt::SaveFile || a.kind == AskedPrompt::OpenFile)
                out.push_back(a);
        return out;
    }

    QTemporaryDir dir;
    ActingPrompts prompts;
    ViewState view;
    CommunicationsLog log{prompts, view};
};

} // namespace

TEST_F(LogTest, TheFileDialogProposesMyTLog1InTheProgramsLogsFolder)
{
    EXPECT_EQ(CommunicationsLog::proposedName(), QDir::toNativeSeparators(dir.path() + "/logs/My_TLog1.tlg"));
    setProgramDirForTesting("/opt/nxf");
    EXPECT_EQ(CommunicationsLog::proposedName(), QDir::toNativeSeparators("/opt/nxf/logs/My_TLog1.tlg"));
    setProgramDirForTesting(dir.path());

    // An empty file answer is the scripted form of a cancelled file box.
    prompts.answerFile(QString()); // cancelled
    log.openLog();
    const auto dialogs = fileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "Open Communications Log File");
    // For file boxes, the recorded `title` field carries the filter.
    EXPECT_EQ(dialogs[0].title, "Log Files (*.TLG *.tlg);;All Files (*)");
    EXPECT_EQ(dialogs[0].proposed, CommunicationsLog::proposedName());
    EXPECT_FALSE(log.isOpen());
    EXPECT_FALSE(view.hasText(ui::main_window::window));
}

TEST_F(LogTest, OpeningANewFileShowsItsNameAndSwapsTheMenus)
{
    prompts.answerFile(path("new.tlg"));
    log.openLog();
    ASSERT_TRUE(log.isOpen());
    EXPECT_EQ(view.text(ui::main_window::window), "I/O Terminal - new.tlg");
    expectMenus(true);
    EXPECT_TRUE(prompts.messages().isEmpty());

    // fromLatin1 keeps \xB0 as one character. The file then holds exactly these five bytes right
    // after append, without a close.
    log.append(QString::fromLatin1("AB\r\n\xB0"));
    EXPECT_EQ(fileBytes(path("new.tlg")), "AB\r\n\xB0") << "one byte a character, written at once";

    log.closeLog();
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(view.text(ui::main_window::window), "I/O Terminal");
    expectMenus(false);
    // Appending after the close writes nothing; the file keeps the earlier five bytes.
    log.append("lost");
    EXPECT_EQ(fileBytes(path("new.tlg")), "AB\r\n\xB0");
}

TEST_F(LogTest, AnExistingFileIsReplacedOnlyOnYes)
{
    struct Case {
        const char* name;
        std::vector<PromptButton> answers;
        QString secondFile; // answer to a second file dialog; empty = cancelled
        bool open;
        QByteArray oldContent;
    } cases[] = {
        {"Yes replaces", {PromptButton::Yes}, {}, true, ""},
        {"Cancel ends", {PromptButton::Cancel}, {}, false, "OLD"},
        {"No asks again, then cancelled", {PromptButton::No}, {}, false, "OLD"},
        {"No asks again, then a new file", {PromptButton::No}, "other.tlg", true, "OLD"},
    };
    // Each case starts from an old.tlg holding "OLD" and the scripted answers: the file box, then
    // the replace question, then, after No, a second file box.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file a previous case may have created, so "other.tlg" never raises a replace
        // question of its own.
        QFile::remove(path("other.tlg"));
        writeFile(path("old.tlg"), "OLD");
        // Clearing the record puts this case's file box at asked[0] and its replace question at
        // asked[1].
        prompts.asked.clear();
        prompts.answerFile(path("old.tlg"));
        for (PromptButton b : c.answers)
            prompts.answer(b);
        // Only a No leads to a second file box. An empty secondFile scripts it as cancelled.
        if (c.answers.back() == PromptButton::No)
            prompts.answerFile(c.secondFile.isEmpty() ? QString() : path(c.secondFile));

        log.openLog();

        EXPECT_EQ(log.isOpen(), c.open);
        // With Yes the old file is replaced and nothing is written yet, so it reads back empty.
        // With any other answer it still holds "OLD".
        EXPECT_EQ(fileBytes(path("old.tlg")), c.oldContent);
        ASSERT_FALSE(prompts.asked.empty());
        const AskedPrompt& question = prompts.asked[1];
        EXPECT_EQ(question.text, "Replace existing file - " + QDir::toNativeSeparators(path("old.tlg")) + "?");
        EXPECT_EQ(question.buttons, PromptButtons::YesNoCancel);
        EXPECT_EQ(question.icon, PromptIcon::Question);
        EXPECT_EQ(fileDialogs().size(), c.answers.back() == PromptButton::No ? 2u : 1u);
        if (c.open) {
            EXPECT_TRUE(view.text(ui::main_window::window).startsWith("I/O Terminal - "));
        }
        // Closes between cases so the next openLog starts from a closed log.
        log.closeLog();
    }
}

TEST_F(LogTest, FailuresToReplaceOrOpenShowTheErrorAndLeaveNoLog)
{
    // A directory named like a log file cannot be deleted as a file, which is what makes the
    // replace fail in the first case.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.tlg"));
    struct Case {
        const char* name;
        QString file;
        std::vector<PromptButton> answers;
    } cases[] = {
        {"the old one cannot be deleted", path("folder.tlg"), {PromptButton::Yes}},
        {"the file cannot be created", path("missing/new.tlg"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.asked.clear();
        prompts.answerFile(c.file);
        for (PromptButton b : c.answers)
            prompts.answer(b);
        log.openLog();
        EXPECT_FALSE(log.isOpen());
        ASSERT_FALSE(prompts.asked.empty());
        // Whatever failed, the last prompt must be the error message, not the replace question.
        const AskedPrompt& error = prompts.asked.back();
        EXPECT_EQ(error.kind, AskedPrompt::Message);
        EXPECT_FALSE(error.text.isEmpty());
        EXPECT_FALSE(error.text.startsWith("Replace"));
        EXPECT_EQ(error.icon, PromptIcon::Exclamation);
        EXPECT_FALSE(view.hasText(ui::main_window::window));
    }
}

TEST_F(LogTest, AWriteFailureAnsweredWithCancelClosesTheLog)
{
    // Writes to /dev/full fail with ENOSPC, a real file system error rather than a simulated one.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(log.openFile("/dev/full"));
    // Keeps the posted question open, so the test can check that the log stays open behind it and
    // that a second failing append asks nothing new.
    prompts.holdPosted = true;
    log.append("AB\r\n");
    log.append("CD\r\n"); // one question at a time
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QString::fromLocal8Bit(strerror(ENOSPC)));
    EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::RetryCancel);
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(log.isOpen()) << "open until the question is answered";
    ASSERT_TRUE(prompts.answerPosted(PromptButton::Cancel));
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(view.text(ui::main_window::window), "I/O Terminal");
    expectMenus(false);
}

TEST_F(LogTest, RetryWritesTheRestAndWhatArrivedMeanwhileInOrder)
{
    // "AB\r\n" goes in before the limit, so 4 bytes already stand. A limit of 6 then leaves room
    // for only 2 more bytes.
    ASSERT_TRUE(log.openFile(path("limited.tlg")));
    log.append("AB\r\n");
    FileSizeLimit limit;
    limit.set(6); // "CDEF\r\n" gets as far as "CD"
    prompts.holdPosted = true;
    log.append("CDEF\r\n");
    log.append("GH"); // received while the question is up
    ASSERT_EQ(prompts.openPosted(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QString::fromLocal8Bit(strerror(EFBIG)));
    // The retry fails at the same limit, and a new question takes the place of the one just
    // answered, so one is open again.
    prompts.answerPosted(PromptButton::Retry); // fails again: still limited
    ASSERT_EQ(prompts.openPosted(), 1u);
    limit.lift();
    prompts.answerPosted(PromptButton::Retry);
    EXPECT_EQ(prompts.openPosted(), 0u);
    EXPECT_TRUE(log.isOpen());
    log.append("IJ");
    // Nothing is lost or reordered: the rest of "CDEF\r\n", then "GH" received meanwhile, then
    // "IJ" after the retry succeeded.
    EXPECT_EQ(fileBytes(path("limited.tlg")), "AB\r\nCDEF\r\nGHIJ");
}

// A gap line gets a CR LF in front of it only when the file does not already end at a line start.
// The start of the file and after "TZ\r\n" need none; after the partial "!0A," one is added.
TEST_F(LogTest, AGapLineStandsOnALineOfItsOwn)
{
    ASSERT_TRUE(log.openFile(path("gap.tlg")));
    log.writeGapLine("*** gap one ***"); // at the start of the file
    log.append("12.5\r\n!0A,");          // a reply line, then the start of the next
    log.writeGapLine("*** gap two ***");
    log.append("TZ\r\n");
    log.writeGapLine("*** gap three ***");
    log.closeLog();
    QFile file(path("gap.tlg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "*** gap one ***\r\n12.5\r\n!0A,\r\n*** gap two ***\r\nTZ\r\n*** gap three ***\r\n");
}
