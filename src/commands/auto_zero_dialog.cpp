#include "commands/auto_zero_dialog.h"
#include "common/prompts.h"

#include "controls/auto_zero_controls.h"
#include "widgets/plain_label.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nxf {

AutoZeroDialog::AutoZeroDialog(std::function<bool()> zeroing, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), zeroing_(std::move(zeroing)), label_(plainLabel(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(ui::auto_zero::window);
    setWindowTitle(kSystemMonitorTitle);
    setModal(false);
    label_->setObjectName(ui::auto_zero::message);
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);
    ok_->setObjectName(ui::auto_zero::ok);
    ok_->setVisible(false);
    auto* layout = new QVBoxLayout(this);
    // Nothing in it grows: a window of fixed size, with no resize handle under it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(label_);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    connect(ok_, &QPushButton::clicked, this, &QWidget::hide);
}

void AutoZeroDialog::setLabelText(const QString& text) { label_->setText(text); }

void AutoZeroDialog::showModeless()
{
    show();
    raise();
}

void AutoZeroDialog::hideWindow() { hide(); }

void AutoZeroDialog::showOkButton(bool visible) { ok_->setVisible(visible); }

void AutoZeroDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Once zeroing is over the window goes away as soon as the operator turns elsewhere.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !zeroing_())
        hide();
}

void AutoZeroDialog::closeEvent(QCloseEvent* event)
{
    if (zeroing_()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void AutoZeroDialog::reject()
{
    if (zeroing_())
        return; // Escape while zeroing runs
    QDialog::reject();
}

} // namespace nxf
