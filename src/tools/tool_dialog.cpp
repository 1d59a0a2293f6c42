/*
 * Counts the procedures in progress and holds back any close while one runs. In that case
 * requestClose asks the session to stop and marks the close pending, and runProcedure carries the
 * close out from the event loop once the outermost procedure returns. Escape, the window's close
 * button and Cancel all reach requestClose, which runs beforeClose as a last procedure unless
 * finish() started the close. eventFilter screens key presses in the boxes registered with
 * filterNumericKeys.
 */
#include "tools/tool_dialog.h"

#include "tools/instrument_readings.h"
#include "widgets/view_binder.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace nxf {

ToolDialog::ToolDialog(ToolSession& session, QWidget* parent) : QDialog(parent), session_(session) { setModal(true); }

void ToolDialog::bindView(ViewState& view)
{
    binding_ = bindViewState(view, this);
    view.republish();
}

void ToolDialog::runProcedure(const std::function<void()>& procedure)
{
    // A procedure runs the event loop, where this dialog can be deleted; if it was, the counters
    // are not touched afterwards.
    const QPointer<ToolDialog> alive(this);
    // A count, not a flag: a procedure can start inside another one's pause, and the close waits
    // for the outermost one to return.
    ++running_;
    procedure();
    if (!alive)
        return;
    --running_;
    if (running_ == 0 && closePending_) {
        closePending_ = false;
        // Out of the procedure's handler first, then close.
        QTimer::singleShot(0, this, [this] { requestClose(); });
    }
}

void ToolDialog::requestClose()
{
    if (closing_)
        return;
    // Deferred: the stop request makes the running procedure's pauses and table reads end at its
    // next step.
    if (running_ > 0) {
        closePending_ = true;
        session_.requestStop();
        return;
    }
    closing_ = true;
    // The stop is cleared first, or beforeClose would end at its first pause; closing_ is already
    // set, so a close request made during beforeClose is ignored.
    if (beforeClose && !finishing_) {
        session_.clearStop();
        runProcedure(beforeClose);
    }
    closeNow();
}

void ToolDialog::finish()
{
    finishing_ = true;
    requestClose();
}

QPushButton* ToolDialog::makeButton(const Control& name, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // Without this, Enter in a line edit would press an auto-default button instead of reaching
    // the box's key filter.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* ToolDialog::saveCancelRow(const Control& saveName, const Control& cancelName,
                                       const std::function<void()>& save)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* saveButton = makeButton(saveName, QStringLiteral("Save"));
    QPushButton* cancel = makeButton(cancelName, QStringLiteral("Cancel"));
    row->addWidget(saveButton);
    row->addWidget(cancel);
    connect(saveButton, &QPushButton::clicked, this, [this, save] { runProcedure(save); });
    connect(cancel, &QPushButton::clicked, this, &ToolDialog::requestClose);
    return row;
}

void ToolDialog::execWith(const std::function<void()>& start)
{
    // Posted with zero delay, so start runs inside exec()'s event loop once the dialog is shown.
    if (start)
        QTimer::singleShot(0, this, [this, start] { runProcedure(start); });
    exec();
}

void ToolDialog::closeNow() { QDialog::done(QDialog::Accepted); }

void ToolDialog::reject() { requestClose(); }

void ToolDialog::closeEvent(QCloseEvent* event)
{
    // done() hides the dialog without a close event; a close event is the operator's (or the
    // system's) request.
    event->ignore();
    requestClose();
}

void ToolDialog::filterNumericKeys(QLineEdit* box, bool decimalPoint, std::function<void(QChar)> refused,
                                   std::function<void()> entered)
{
    keyFilters_.insert(box, {decimalPoint, std::move(refused), std::move(entered)});
    box->installEventFilter(this);
}

bool ToolDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !keyFilters_.contains(watched))
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const KeyFilter& filter = keyFilters_[watched];
    // Enter is consumed even when the box has no callback.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (filter.entered)
            filter.entered();
        return true;
    }
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
        || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return QDialog::eventFilter(watched, event); // movement, deletion and shortcuts
    // A key press that yields several characters is refused whole; refused hears only of the first
    // bad character.
    for (const QChar c : text) {
        if (!numericKeyAllowed(c, filter.decimalPoint)) {
            if (filter.refused)
                filter.refused(c);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace nxf
