/*
 * Turns key presses and pasted text into the characters sent to the serial port, and decides
 * whether the text box also handles them. keyTyped and pasted both end in send, which writes only
 * while the port is open. send then passes the characters to followLine, which rebuilds the
 * current line and hands it to the line-sent handler at each CR.
 */
#include "terminal/terminal_typing.h"

#include "common/wire_text.h"
#include "transport/serial_port.h"

#include <Qt>
#include <utility>

namespace nxf {

TerminalTyping::TerminalTyping(SerialPort& port, std::function<bool()> echoOn) : port_(port), echoOn_(std::move(echoOn))
{}

QString TerminalTyping::keyCharacters(int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    // Only these four modifiers count, so other flags on the event, such as keypad, still let
    // Ctrl+letter match. Ctrl+C gives Key_C − Key_A + 1 = 3.
    const Qt::KeyboardModifiers chord =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (chord == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(char16_t(key - Qt::Key_A + 1)));
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("\r");
    // Delete produces DEL on some platforms; it edits the box and is not a character to send.
    if (key == Qt::Key_Delete)
        return {};
    return text;
}

QString TerminalTyping::pastedCharacters(const QString& text)
{
    QString out = text;
    // CR LF is replaced before lone LF so a CR LF ending becomes one CR, not two: "a\r\nb\n"
    // becomes "a\rb\r".
    out.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    out.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return out;
}

KeyFate TerminalTyping::keyTyped(int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    const QString characters = keyCharacters(key, text, modifiers);
    if (characters.isEmpty())
        return KeyFate::ToBox;
    return send(characters);
}

bool TerminalTyping::sendsKeys() const { return port_.isOpen(); }

KeyFate TerminalTyping::pasted(const QString& text) { return send(pastedCharacters(text)); }

KeyFate TerminalTyping::send(const QString& characters)
{
    // A closed port leaves keys and pastes to the box.
    if (!port_.isOpen())
        return KeyFate::ToBox;
    if (!characters.isEmpty()) {
        port_.write(toWire(characters));
        followLine(characters);
    }
    // With no echo callback, echo counts as off and the key is discarded.
    return echoOn_ && echoOn_() ? KeyFate::ToBox : KeyFate::Discard;
}

void TerminalTyping::followLine(const QString& characters)
{
    for (const QChar c : characters) {
        if (c == QLatin1Char('\r')) {
            const QString line = std::exchange(line_, QString());
            if (lineSent_)
                lineSent_(line);
        } else if (c == QLatin1Char('\b')) {
            line_.chop(1);
        } else if (c.unicode() >= 0x20 && c.unicode() != 0x7f) {
            line_ += c;
        }
    }
}

} // namespace nxf
