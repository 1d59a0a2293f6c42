#include "commands/auto_zero_dialog.h"

#include "widgets/plain_label.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nxf {

AutoZeroDialog::AutoZeroDialog(std::function<bool()> zeroing, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      zeroing_(std::move(zeroing)),
      label_(plainLabel(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("frmAutoZeroIP"));
    setWindowTitle(QStringLiteral("System Monitor"));
    setModal(false);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);
    ok_->setObjectName(QStringLiteral("CmdOK"));
    ok_->setVisible(false);
    auto* layout = new QVBoxLayout(this);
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
