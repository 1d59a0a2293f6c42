/*
 * Maps between the terminal's count of characters, where a line end is CR LF (two), and
 * QTextDocument positions, where a line end is one block separator. documentPosition walks blocks
 * from the start, so dropLeading only touches the front of the text; addReceived trims with it
 * before each insert.
 */
#include "terminal/terminal_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace nxf {

namespace {

// Document position after the first `count` terminal characters.
int documentPosition(const QTextDocument& doc, int count)
{
    int remaining = count;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A block's length includes its separator.
        const int textLength = b.length() - 1;
        // For blocks "AB" and "CD", count 5 leaves 1 after the first block's text and line end,
        // giving position 3 + 1 = 4, after the C.
        if (remaining <= textLength)
            return b.position() + remaining;
        remaining -= textLength;
        // A count past the last block stops at the end of the text.
        if (!b.next().isValid())
            return b.position() + textLength;
        remaining -= 2; // the line end, CR LF
        // A count ending between CR and LF (count 3 above leaves -1) moves to the next block's
        // start, taking the whole line end.
        if (remaining <= 0)
            return b.next().position();
    }
    return 0;
}

} // namespace

int terminalLength(const QTextDocument& doc)
{
    // characterCount() includes the document's closing separator; every other separator is a
    // line end worth two characters.
    return doc.characterCount() - 1 + doc.blockCount() - 1;
}

QString terminalText(const QTextDocument& doc)
{
    QString raw = doc.toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return raw;
}

void dropLeading(QTextDocument& doc, int count)
{
    const int end = documentPosition(doc, count);
    if (end <= 0)
        return;
    QTextCursor c(&doc);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

void addReceived(QTextCursor& cursor, const ReceivedText& received)
{
    QTextDocument& doc = *cursor.document();
    // The limit is checked on the text before the chunk is added, the order ReceivedBatch::add
    // keeps too.
    if (const int drop = leadingCharsToDrop(terminalLength(doc)))
        dropLeading(doc, drop);
    cursor.movePosition(QTextCursor::End);
    if (received.replaceLast)
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    cursor.insertText(received.text);
    cursor.movePosition(QTextCursor::End);
}

} // namespace nxf
