#include "terminal/terminal_edit.h"

#include "controls/main_window_controls.h"
#include "terminal/terminal_controller.h"
#include "terminal/terminal_document.h"
#include "terminal/terminal_typing.h"
#include "widgets/desktop_colours.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>

namespace nxf {

namespace {

// While the port is open Ctrl+C, Ctrl+V and the like are sent as control characters, as on any
// serial terminal; copy and paste stay at hand on Ctrl+Shift+C / Ctrl+Shift+V and in the context
// menu. A paste reaches the port through insertFromMimeData.
bool isChord(QKeyEvent* event, Qt::Key key)
{
    return event->key() == key && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
}

// Columns of received text line up only when every glyph is as wide as the next. fontconfig does
// not mark every such font fixed-pitch (Noto Sans Mono is not), so the advances are measured.
bool advancesAreEqual(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal wide = metrics.horizontalAdvance(QLatin1Char('W'));
    for (const QChar c : QStringLiteral("il.0M_ "))
        if (!qFuzzyCompare(metrics.horizontalAdvance(c), wide))
            return false;
    return true;
}

QFont fixedWidthFont()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (advancesAreEqual(system))
        return system;
    for (const QString& family : QFontDatabase::families()) {
        QFont candidate(family, system.pointSize());
        if (QFontDatabase::isFixedPitch(family) && advancesAreEqual(candidate))
            return candidate;
    }
    return system;
}

} // namespace

TerminalEdit::TerminalEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(ui::main_window::terminalBox);
    setFont(fixedWidthFont());
    colourText();
    setUndoRedoEnabled(false);
    drawTimer_.setSingleShot(true);
    connect(&drawTimer_, &QTimer::timeout, this, &TerminalEdit::drawPending);
}

void TerminalEdit::colourText()
{
    QPalette p = palette();
    const QColor text = readableOn(Qt::blue, p.color(QPalette::Base));
    if (p.color(QPalette::Text) == text && p.isBrushSet(QPalette::Active, QPalette::Text))
        return;
    p.setColor(QPalette::Text, text);
    setPalette(p);
}

void TerminalEdit::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colourText();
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
    if (!pending_)
        pending_.emplace(nxf::terminalText(*document()));
    pending_->add(received);
    if (drawTimer_.isActive())
        return;
    // After a quiet spell the text shows as soon as the event loop has taken what arrived with it
    // (an echoed key at once); under a stream, one frame per interval.
    const qint64 since = lastDraw_.isValid() ? lastDraw_.elapsed() : kDrawIntervalMs;
    drawTimer_.start(int(std::max<qint64>(0, kDrawIntervalMs - since)));
}

void TerminalEdit::drawPending()
{
    drawTimer_.stop();
    if (!pending_)
        return;
    lastDraw_.start();
    const ReceivedBatch batch = std::move(*pending_);
    pending_.reset();
    QTextDocument& doc = *document();
    QTextCursor c(&doc);
    if (const int cut = batch.cutFromEndInBox()) {
        c.movePosition(QTextCursor::End);
        c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, cut);
        c.removeSelectedText();
    }
    dropLeading(doc, batch.droppedFromStart());
    c.movePosition(QTextCursor::End);
    const QTextBlock first = c.block();
    c.insertText(batch.appended());
    // A line's layout otherwise drops its shaped glyphs once laid out, and every repaint shapes
    // the visible lines again; kept, each received line is shaped once.
    for (QTextBlock b = first; b.isValid(); b = b.next())
        b.layout()->setCacheEnabled(true);
    setTextCursor(c);
}

void TerminalEdit::clearText()
{
    drawTimer_.stop();
    pending_.reset();
    clear();
}

QString TerminalEdit::terminalText() const
{
    const_cast<TerminalEdit*>(this)->drawPending();
    return nxf::terminalText(*document());
}

int TerminalEdit::terminalLength() const
{
    const_cast<TerminalEdit*>(this)->drawPending();
    return nxf::terminalLength(*document());
}

void TerminalEdit::caretToEnd()
{
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
}

bool TerminalEdit::event(QEvent* event)
{
    // While keys go to the line, Ctrl with a letter is a control character for the instrument
    // (Ctrl+Q is XON), not the window's shortcut of the same keys.
    if (event->type() == QEvent::ShortcutOverride && typing_ && typing_->sendsKeys()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::ControlModifier && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void TerminalEdit::keyPressEvent(QKeyEvent* event)
{
    drawPending(); // a key shown by echo goes after what arrived before it
    if (isChord(event, Qt::Key_C)) {
        copy();
        event->accept();
        return;
    }
    if (isChord(event, Qt::Key_V)) {
        paste();
        event->accept();
        return;
    }
    // A control character has nothing to show, even with echo on, and Ctrl+V or Ctrl+X must not
    // also paste or cut in the box.
    if (typing_ && typing_->sendsKeys() && event->modifiers() == Qt::ControlModifier && event->key() >= Qt::Key_A
        && event->key() <= Qt::Key_Z) {
        typing_->keyTyped(event->key(), event->text(), event->modifiers());
        caretToEnd();
        event->accept();
        return;
    }
    if (!typing_ || typing_->keyTyped(event->key(), event->text(), event->modifiers()) == KeyFate::ToBox) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    caretToEnd();
    event->accept();
}

void TerminalEdit::inputMethodEvent(QInputMethodEvent* event)
{
    drawPending();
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
    drawPending();
    if (!typing_ || !source->hasText() || typing_->pasted(source->text()) == KeyFate::ToBox) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    caretToEnd();
}

} // namespace nxf
