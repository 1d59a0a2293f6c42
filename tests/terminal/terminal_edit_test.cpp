// The terminal box: how received text lands in it, its limit, and what typed keys and pasted text do.
#include "terminal/terminal_edit.h"

#include "common/event_wait.h"
#include "controls/main_window_controls.h"
#include "terminal/terminal_document.h"
#include "terminal_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QTest>
#include <QTextCursor>

using namespace nxf;
using namespace nxf::test;

namespace {

void show(TerminalEdit& edit, const QString& chunk) { edit.showReceived(processReceived(chunk)); }

QString repeatedLines(int lineLength, int lines)
{
    QString out;
    for (int i = 0; i < lines; ++i)
        out += QString::number(i).rightJustified(lineLength - 2, QLatin1Char('.')) + QLatin1String("\r\n");
    return out;
}

} // namespace

TEST(TerminalEdit, IsTheBlueMonospaceTxtTermWithoutUndoHistory)
{
    TerminalEdit edit;
    EXPECT_EQ(edit.objectName(), ui::main_window::terminalBox);
    // Every glyph as wide as the next, whether or not the font is marked fixed-pitch.
    const QFontMetricsF metrics(edit.font());
    for (const QChar c : QStringLiteral("il.0M_ "))
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('W'))) << c.toLatin1();
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_FALSE(edit.isUndoRedoEnabled());
}

TEST(TerminalEdit, ReceivedChunksLandAtTheEnd)
{
    struct Case {
        const char* before;
        const char* chunk;
        const char* after;
    } cases[] = {
        {"", "AB\r\n", "AB\r\n"},
        {"AB\r\n", "CD\rE", "AB\r\nCD\r\nE"},
        {"ABC", "\bX", "ABX"},
        {"ABC", "\b", "AB"},
        {"AB\r\n", "\b", "AB"}, // the line end goes as one character
        {"", "\bX", "X"},
        {"AB", "C\bD", "ABD"},
        {"\xB0\xE9", "\xFF", "\xB0\xE9\xFF"},
        {"A", "\x85\x0b\x0c\t", "A\x85\x0b\x0c\t"}, // no other character ends a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        TerminalEdit edit;
        show(edit, QString::fromLatin1(c.before));
        show(edit, QString::fromLatin1(c.chunk));
        EXPECT_EQ(edit.terminalText(), QString::fromLatin1(c.after));
        EXPECT_EQ(edit.terminalLength(), int(qstrlen(c.after)));
        EXPECT_TRUE(edit.textCursor().atEnd());
    }
}

TEST(TerminalEdit, ReceivedTextGoesToTheEndWhateverTheUserSelected)
{
    TerminalEdit edit;
    show(edit, "HELLO");
    edit.drawPending();
    QTextCursor c(edit.document());
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    show(edit, "\r\nX");
    EXPECT_EQ(edit.terminalText(), "HELLO\r\nX");
    EXPECT_FALSE(edit.textCursor().hasSelection());
    EXPECT_TRUE(edit.textCursor().atEnd());
}

TEST(TerminalEdit, OverTheLimitTheFirst4096CharactersGoBeforeTheChunk)
{
    struct Case {
        const char* name;
        QString before;
        int dropped;
    } cases[] = {
        // 1000 lines of 16 characters and one more: 16001, the cut falls on a line start.
        {"16001 characters", repeatedLines(16, 1000) + QLatin1Char('X'), 4096},
        // Lines of 17: character 4096 is the CR of line 241, so its LF goes with it.
        {"cut inside a line end", repeatedLines(17, 942), 4097},
        {"16000 characters stay", repeatedLines(16, 1000), 0},
        // A flood far over the limit is brought back within it in one step.
        {"far over", repeatedLines(20, 2000), 24576},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalEdit edit;
        show(edit, c.before);
        ASSERT_EQ(edit.terminalLength(), c.before.size());
        show(edit, "Z");
        EXPECT_EQ(edit.terminalText(), c.before.mid(c.dropped) + QLatin1Char('Z'));
    }
}

TEST(TerminalEdit, ABurstIsDrawnOnItsOwnWithinAFrame)
{
    TerminalEdit edit;
    QTextDocument& doc = *edit.document();
    int edits = 0;
    QObject::connect(&doc, &QTextDocument::contentsChanged, [&edits] { ++edits; });
    // More than the limit in chunks of a paced line: the box is left alone until the frame.
    const QString burst = repeatedLines(25, 800);
    for (qsizetype at = 0; at < burst.size(); at += 115)
        show(edit, burst.mid(at, 115));
    EXPECT_EQ(edits, 0);

    ASSERT_TRUE(waitUntil(
        &doc, &QTextDocument::contentsChanged, [&] { return !doc.isEmpty(); }, 20 * TerminalEdit::kDrawIntervalMs));
    // The whole burst in one edit, showing what drawing chunk by chunk shows (the start dropped
    // 4096 characters at a time).
    EXPECT_EQ(edits, 1);
    TerminalEdit perChunk;
    for (qsizetype at = 0; at < burst.size(); at += 115) {
        show(perChunk, burst.mid(at, 115));
        perChunk.drawPending();
    }
    EXPECT_EQ(terminalText(doc), perChunk.terminalText());
    EXPECT_LE(terminalLength(doc), kTerminalTextLimit);
    EXPECT_TRUE(edit.textCursor().atEnd());
}

TEST(TerminalEdit, AnEchoAfterAQuietSpellShowsWithoutWaitingForAFrame)
{
    TerminalEdit edit;
    show(edit, QStringLiteral("A"));
    EXPECT_TRUE(edit.document()->isEmpty());
    // One pass of the event loop, far less than a frame.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.document()->toPlainText(), QStringLiteral("A"));
}

namespace {

class TypingTest : public TerminalFixture {
protected:
    void type(const QString& keys)
    {
        for (QChar k : keys) {
            if (k == QLatin1Char('\r'))
                QTest::keyClick(&edit, Qt::Key_Return);
            else
                QTest::keyClicks(&edit, QString(k));
        }
    }

    // What the port gets and the box shows when `act` types with the port open or closed and
    // echo on or off.
    struct Case {
        const char* name;
        bool open;
        bool echo;
        QByteArray sent;
        QString shown;
    };
    void check(const Case& c, const std::function<void()>& act)
    {
        SCOPED_TRACE(c.name);
        edit.clear();
        port.written.clear();
        if (c.open != port.isOpen())
            c.open ? (void)port.open() : port.close();
        setEcho(c.echo);
        act();
        EXPECT_EQ(port.written, c.sent);
        EXPECT_EQ(edit.terminalText(), c.shown);
    }
};

} // namespace

TEST_F(TypingTest, KeysGoToThePortOrTheBoxByPortStateAndEcho)
{
    const Case cases[] = {
        {"port closed: ordinary input", false, false, "", "t,r\r\n"},
        {"port closed, echo on", false, true, "", "t,r\r\n"},
        {"echo off: sent, not shown", true, false, "t,r\r", ""},
        {"echo on: sent and shown", true, true, "t,r\r", "t,r\r\n"},
    };
    for (const auto& c : cases)
        check(c, [&] { type(QStringLiteral("t,r\r")); });
}

TEST_F(TypingTest, EchoOffPutsTheCaretAtTheEndAndLeavesTheTextAlone)
{
    port.open();
    edit.showReceived(processReceived("ABC"));
    edit.drawPending();
    edit.moveCursor(QTextCursor::Start);
    type("x");
    EXPECT_EQ(edit.terminalText(), "ABC");
    EXPECT_TRUE(edit.textCursor().atEnd());
    EXPECT_EQ(port.written, "x");
}

TEST_F(TypingTest, EchoOnTheKeyShowsWhereTheCaretIs)
{
    port.open();
    setEcho(true);
    edit.showReceived(processReceived("ABC"));
    edit.drawPending();
    edit.moveCursor(QTextCursor::Start);
    type("x");
    EXPECT_EQ(edit.terminalText(), "xABC");
}

TEST_F(TypingTest, KeysWithoutACharacterSendNothing)
{
    port.open();
    edit.showReceived(processReceived("ABC"));
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_F5, Qt::Key_Home, Qt::Key_Shift, Qt::Key_Delete})
        QTest::keyClick(&edit, key);
    EXPECT_EQ(port.written, "");
    EXPECT_EQ(edit.textCursor().position(), 0) << "arrows and Home still move the caret";
    EXPECT_EQ(edit.terminalText(), "BC") << "Delete edits the box";
}

TEST_F(TypingTest, ControlKeysSendTheirCharacterAsOnASerialTerminal)
{
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    for (bool echo : {false, true}) {
        SCOPED_TRACE(echo ? "echo on" : "echo off");
        port.open();
        setEcho(echo);
        port.written.clear();
        edit.clear();
        edit.showReceived(processReceived("ABC"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Escape);
        QTest::keyClick(&edit, Qt::Key_Tab);
        for (Qt::Key key : {Qt::Key_C, Qt::Key_A, Qt::Key_X, Qt::Key_V, Qt::Key_Z})
            QTest::keyClick(&edit, key, Qt::ControlModifier);
        EXPECT_EQ(port.written, QByteArray("\b\x1b\t\x03\x01\x18\x16\x1a"));
        // Nothing was pasted, cut or undone in the box by the control keys.
        EXPECT_FALSE(edit.terminalText().contains("clip"));
        EXPECT_TRUE(edit.terminalText().startsWith("AB"));
        port.close();
    }
}

TEST_F(TypingTest, CopyAndPasteStayOnControlShiftKeys)
{
    port.open();
    edit.showReceived(processReceived("reply"));
    edit.drawPending();
    edit.selectAll();
    QApplication::clipboard()->clear();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "reply");
    EXPECT_TRUE(port.written.isEmpty());
    QApplication::clipboard()->setText(QStringLiteral("t,r\n"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(port.written, "t,r\r");
    // With the port closed the usual shortcuts edit the box.
    port.close();
    edit.clear();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.terminalText(), "t,r\r\n");
}

TEST_F(TypingTest, TypingLeavesTheLinkAloneAndAddsNoTerminator)
{
    port.open();
    link.SendCommand("t,r");
    type("a");
    EXPECT_TRUE(link.awaitingReply());
    EXPECT_EQ(port.written, "t,r\ra");
    port.receive("1\r\n");
    type("b");
    EXPECT_FALSE(link.awaitingReply());
    EXPECT_EQ(port.written, "t,r\rab");
}

TEST_F(TypingTest, PasteIsSentAsTypedKeysWhileThePortIsOpen)
{
    const Case cases[] = {
        {"port closed: pasted into the box", false, false, "", "t,r\r\nx\r\ny"},
        {"echo off: sent only", true, false, "t,r\rx\ry", ""},
        {"echo on: sent and shown", true, true, "t,r\rx\ry", "t,r\r\nx\r\ny"},
    };
    QApplication::clipboard()->setText(QStringLiteral("t,r\nx\r\ny"));
    for (const auto& c : cases)
        check(c, [&] { QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier); });
}
