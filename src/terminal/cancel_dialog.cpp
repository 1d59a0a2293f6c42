#include "terminal/cancel_dialog.h"

#include "controls/cancel_send_controls.h"
#include "terminal/cancel_flag.h"
#include "widgets/plain_label.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace nxf {

CancelDialog::CancelDialog(CancelFlag& flag, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), flag_(flag), label_(plainLabel(this)),
      button_(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(ui::cancel_send::window);
    setWindowTitle(QStringLiteral("Monitor"));
    setModal(false);
    label_->setObjectName(ui::cancel_send::message);
    label_->setAlignment(Qt::AlignCenter);
    button_->setObjectName(ui::cancel_send::cancel);
    auto* layout = new QVBoxLayout(this);
    // Nothing in it grows: a window of fixed size, with no resize handle under it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(label_);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    connect(button_, &QPushButton::clicked, &flag_, &CancelFlag::set);
}

void CancelDialog::setLabelText(const QString& text) { label_->setText(text); }

void CancelDialog::comeBack()
{
    // Deferred to the event loop: activating a window from inside its own activation change or
    // hide would re-enter the window system's handling of that change.
    if (comeBackPending_)
        return;
    comeBackPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // The operation may have hidden the dialog, or the user cancelled, in the meantime.
        if (!comeBackPending_)
            return;
        comeBackPending_ = false;
        if (flag_.isSet())
            return;
        showNormal();
        raise();
        activateWindow();
    });
}

void CancelDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only when another window of the program took the activation: switching to another
    // application leaves the program alone, and a modal question of the program must stay
    // answerable.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !flag_.isSet()
        && QApplication::activeWindow() && !QApplication::activeModalWidget())
        comeBack();
}

void CancelDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        comeBackPending_ = false; // hidden by the operation: it stays hidden
    else if (!flag_.isSet())
        comeBack();
}

void CancelDialog::closeEvent(QCloseEvent* event)
{
    // The close box; the operation's own close() is not spontaneous and always closes.
    if (event->spontaneous() && !flag_.isSet()) {
        event->ignore();
        return;
    }
    closing_ = true;
    QDialog::closeEvent(event); // goes through reject()
    closing_ = false;
}

void CancelDialog::reject()
{
    if (!flag_.isSet() && !closing_)
        return; // Escape while the operation runs
    QDialog::reject();
}

} // namespace nxf
