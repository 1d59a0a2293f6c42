#pragma once
// The terminal's text as the document of a QPlainTextEdit holds it. The document keeps each line
// end as one block separator; the terminal counts and shows it as CR LF, two characters, so the
// text limit and the log agree with what the line delivered.

#include "terminal/received_text.h"

#include <QString>

class QTextCursor;
class QTextDocument;

namespace nxf {

// Length of the terminal text, each line end counted as two characters. Constant time.
int terminalLength(const QTextDocument& doc);

// The terminal text with CR LF line ends.
QString terminalText(const QTextDocument& doc);

// Removes the first `count` characters of the terminal text (line ends counted as two); a cut
// that falls between the CR and the LF of a line end takes the whole line end. Touches only the
// start of the document, so its cost does not grow with the length of the text.
void dropLeading(QTextDocument& doc, int count);

// Adds a received chunk at the end of the document: trims to the limit first, then replaces the
// last character when a backspace led the chunk. `cursor` ends at the end of the text.
void addReceived(QTextCursor& cursor, const ReceivedText& received);

} // namespace nxf
