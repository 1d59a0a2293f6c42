#pragma once
// The terminal text box main_window::terminalBox: received text is added at the end, typed keys and
// pasted text go through TerminalTyping. Monospace, blue text (lightened on a dark desktop until
// it reads), no undo history (a flood would fill it).

#include "terminal/received_batch.h"
#include "terminal/received_text.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>
#include <optional>

namespace nxf {

class TerminalController;
class TerminalTyping;

class TerminalEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TerminalEdit(QWidget* parent = nullptr);

    // Without typing rules (null) the box is an ordinary text box.
    void setTyping(TerminalTyping* typing) { typing_ = typing; }
    // Takes the controller's typing rules and shows what it receives, for as long as it lives.
    void attach(TerminalController& controller);

    // Adds a processed received chunk at the end of the text and leaves the caret there. Chunks
    // are drawn together, at most 10 times a second (fast enough to read as live; the edit, the
    // repaint of the text and its scroll bar are most of what even a steady 115200 baud costs),
    // rather than once per chunk; the first after a quiet spell is drawn at once. Anything that
    // reads or edits the text draws what is pending first.
    void showReceived(const ReceivedText& received);
    // Empties the box, pending received text included.
    void clearText();
    // Draws received text still waiting for its frame now.
    void drawPending();

    static constexpr int kDrawIntervalMs = 100;

    // The text and its length as the terminal counts them: each line end is CR LF.
    QString terminalText() const;
    int terminalLength() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void changeEvent(QEvent* event) override;

private:
    void colourText();
    void caretToEnd();

    TerminalTyping* typing_ = nullptr;
    std::optional<ReceivedBatch> pending_;
    QTimer drawTimer_;
    QElapsedTimer lastDraw_;
};

} // namespace nxf
