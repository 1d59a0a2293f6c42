#pragma once
// What becomes of a key typed, or text pasted, into the terminal. With the port closed the
// terminal is an ordinary text box. With the port open each character goes to the port at once,
// unframed and unterminated (Enter sends CR), and the link's reply flags are left alone; with
// echo off the terminal then shows only what the instrument sends back.

#include <QString>
#include <Qt>
#include <functional>

namespace nxf {

class SerialPort;

enum class KeyFate {
    ToBox,   // the text box handles the key as usual
    Discard, // the key is dropped and the caret goes to the end of the text
};

class TerminalTyping {
public:
    TerminalTyping(SerialPort& port, std::function<bool()> echoOn);

    // A key press: `key` is its Qt::Key code, `text` the characters it produces. Keys without a
    // character (arrows, function keys, Delete) send nothing and are left to the box.
    KeyFate keyTyped(int key, const QString& text, Qt::KeyboardModifiers modifiers = {});
    // Text pasted or dropped into the terminal: sent in order as if typed, each line end as the
    // CR that Enter would send.
    KeyFate pasted(const QString& text);
    // Whether keys go to the port now (it is open).
    bool sendsKeys() const;

    // The characters a key sends; empty for a key that sends nothing. Ctrl with a letter sends
    // its control character (Ctrl+C is 03), as on any serial terminal, whatever text the
    // platform gave the key.
    static QString keyCharacters(int key, const QString& text, Qt::KeyboardModifiers modifiers = {});
    // Pasted text as typed keys would send it.
    static QString pastedCharacters(const QString& text);

    // Called with each line sent, when its CR goes out: the characters typed since the last CR,
    // with Backspace applied and other control characters left out.
    void setLineSentHandler(std::function<void(const QString& line)> handler) { lineSent_ = std::move(handler); }

private:
    KeyFate send(const QString& characters);
    void followLine(const QString& characters);

    SerialPort& port_;
    std::function<bool()> echoOn_;
    std::function<void(const QString&)> lineSent_;
    QString line_; // typed since the last CR
};

} // namespace nxf
