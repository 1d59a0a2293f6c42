// Received text drawn once a frame must show exactly what drawing each chunk at once would: the
// text box is compared with a document that takes every chunk as it comes.
#include "terminal/received_batch.h"
#include "terminal/terminal_document.h"
#include "terminal/terminal_edit.h"

#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

// The text shown when every chunk is drawn the moment it arrives.
class ChunkByChunk {
public:
    ChunkByChunk() : cursor_(&doc_) {}
    void add(const QString& chunk) { addReceived(cursor_, processReceived(chunk)); }
    QString text() const { return terminalText(doc_); }

private:
    QTextDocument doc_;
    QTextCursor cursor_;
};

QString randomChunk(QRandomGenerator& rng)
{
    static const QString pieces[] = {"\r", "\n", "\r\n", "\b", "\b\b", "x", "12.345", "!0A,", "ALARM OFF"};
    QString chunk;
    // Mostly small chunks as a line delivers them, now and then one larger than the whole limit.
    const int parts = rng.bounded(100) == 0 ? 4000 : int(rng.bounded(12));
    for (int i = 0; i < parts; ++i)
        chunk += pieces[rng.bounded(int(std::size(pieces)))];
    return chunk;
}

TEST(ReceivedBatch, FoldsChunksIntoOneEditOfWhatIsShown)
{
    struct Case {
        const char* shown;
        std::vector<const char*> chunks;
        const char* text;
        int front, back;
    };
    const Case cases[] = {
        {"abc", {"\bX"}, "abX", 0, 1},
        {"ab\r\n", {"\b"}, "ab", 0, 2},  // a line end goes whole
        {"a", {"\b\b", "\b"}, "", 0, 1}, // nothing left to take back
        {"", {"x\r", "y\n"}, "x\r\ny", 0, 0},
    };
    for (const Case& c : cases) {
        ReceivedBatch batch{QString::fromLatin1(c.shown)};
        for (const char* chunk : c.chunks)
            batch.add(processReceived(QString::fromLatin1(chunk)));
        EXPECT_EQ(batch.text(), QString::fromLatin1(c.text)) << c.shown;
        EXPECT_EQ(batch.droppedFromStart(), c.front) << c.shown;
        EXPECT_EQ(batch.cutFromEnd(), c.back) << c.shown;
    }
}

TEST(ReceivedBatch, OverTheLimitADropNeverSplitsALineEnd)
{
    // 15999 characters and a line end: the drop of 4096 would end between CR and LF.
    QString shown = QString(4095, 'a') + "\r\n" + QString(11903, 'b');
    ASSERT_EQ(shown.size(), 16000);
    ReceivedBatch batch(shown);
    batch.add(processReceived("c"));
    batch.add(processReceived("d"));
    EXPECT_EQ(batch.droppedFromStart(), 4097);
    EXPECT_EQ(batch.text(), QString(11903, 'b') + "cd");
}

TEST(ReceivedBatch, TheTextBoxShowsWhatChunkByChunkDrawingShows)
{
    for (quint32 seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator rng(seed);
        ChunkByChunk reference;
        TerminalEdit edit;
        for (int i = 0; i < 600; ++i) {
            const QString chunk = randomChunk(rng);
            reference.add(chunk);
            edit.showReceived(processReceived(chunk));
            // Now and then the box is drawn (or read) between chunks.
            if (rng.bounded(25) == 0) {
                ASSERT_EQ(edit.terminalText(), reference.text()) << "after chunk " << i;
            }
        }
        EXPECT_EQ(edit.terminalText(), reference.text());
    }
}

} // namespace
