#pragma once
// The serial line carries 8-bit text: one character per byte, both ways.

#include <QByteArray>
#include <QString>

namespace nxf {

inline QString fromWire(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
// Characters above 255 cannot go on the line; they become '?'.
QByteArray toWire(const QString& text);

// True when text holds a character that must never reach a framed command: CR, LF or any other
// control character (below 32, or 127). Such a character would end the line early and put a
// second command on it.
bool hasControlChars(const QString& text);

// Received text made fit to show in a label or a message: each control character (C0, DEL and
// C1) becomes its code in angle brackets, e.g. "<93>q<00>!0A,TZ".
QString visibleText(const QString& text);

// Text made fit for a log file: the bytes of visibleText(), so no control byte reaches the file
// (a log shown with `cat` cannot rewrite the terminal). With LineBreaks::Kept, CR and LF stay as
// they are, for a log whose lines are the received lines themselves.
enum class LineBreaks { Shown, Kept };
QByteArray logBytes(const QString& text, LineBreaks breaks = LineBreaks::Shown);

} // namespace nxf
