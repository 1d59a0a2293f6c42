#include "terminal/terminal_edit.h"

#include "terminal/terminal_controller.h"
#include "terminal/terminal_document.h"
#include "terminal/terminal_typing.h"

#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace nxf {

namespace {

// Clipboard and selection shortcuts keep their meaning in the terminal: they are not sent as
// control characters. A paste reaches the port through insertFromMimeData.
bool isEditShortcut(QKeyEvent* event)
{
    for (auto k : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll})
        if (event->matches(k))
            return true;
    return false;
}

} // namespace

TerminalEdit::TerminalEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("txtTerm"));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QPalette p = palette();
    p.setColor(QPalette::Text, Qt::blue);
    setPalette(p);
    setUndoRedoEnabled(false);
}

void TerminalEdit::attach(TerminalController& controller)
{
    setTyping(&controller.typing());
    connect(&controller, &TerminalController::received, this, &TerminalEdit::showReceived);
    connect(&controller, &TerminalController::focusRequested, this, [this] { setFocus(); });
    connect(&controller, &QObject::destroyed, this, [this] { setTyping(nullptr); });
}

void TerminalEdit::showReceived(const ReceivedText& received)
{
    QTextCursor c = textCursor();
    addReceived(c, received);
    setTextCursor(c);
}

QString TerminalEdit::terminalText() const { return nxf::terminalText(*document()); }

int TerminalEdit::terminalLength() const { return nxf::terminalLength(*document()); }

void TerminalEdit::caretToEnd()
{
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
}

void TerminalEdit::keyPressEvent(QKeyEvent* event)
{
    if (!typing_ || isEditShortcut(event)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (typing_->keyTyped(event->key(), event->text()) == KeyFate::ToBox) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    caretToEnd();
    event->accept();
}

void TerminalEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed characters (dead keys, input methods) arrive here rather than as key presses.
    if (!typing_ || event->commitString().isEmpty()
        || typing_->keyTyped(Qt::Key_unknown, event->commitString()) == KeyFate::ToBox) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    caretToEnd();
    event->accept();
}

void TerminalEdit::insertFromMimeData(const QMimeData* source)
{
    if (!typing_ || !source->hasText() || typing_->pasted(source->text()) == KeyFate::ToBox) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    caretToEnd();
}

} // namespace nxf
