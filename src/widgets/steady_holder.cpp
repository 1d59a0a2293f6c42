#include "widgets/steady_holder.h"

#include <QEvent>
#include <QLabel>

namespace nxf {

SteadyHolder::SteadyHolder(QLabel* label, QWidget* parent) : QWidget(parent), label_(label)
{
    label_->setParent(this);
    label_->installEventFilter(this);
    setSizePolicy(label_->sizePolicy());
    followLabel();
    label_->show();
}

SteadyHolder::Shape SteadyHolder::labelShape() const
{
    return {label_->text().count(QLatin1Char('\n')) + 1, label_->minimumSize()};
}

void SteadyHolder::followLabel()
{
    // Measuring the label lays its text out: done only when its shape changed.
    const Shape shape = labelShape();
    if (shape == shape_)
        return;
    shape_ = shape;
    const int width = shape.minimum.width() > 0 ? shape.minimum.width() : label_->minimumSizeHint().width();
    const QSize hint(width, qMax(shape.minimum.height(), label_->sizeHint().height()));
    if (hint != hint_) {
        hint_ = hint;
        updateGeometry();
    }
}

bool SteadyHolder::event(QEvent* event)
{
    switch (event->type()) {
    // A holder without a layout receives its label's request to be laid out again; while hidden
    // it receives none, so it looks again when shown.
    case QEvent::LayoutRequest:
    case QEvent::Show:
        followLabel();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool SteadyHolder::eventFilter(QObject* watched, QEvent* event)
{
    // A new font or style, or frame and margins, measure the same text differently.
    if (watched == label_) {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ContentsRectChange:
            shape_ = {};
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SteadyHolder::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    label_->setGeometry(rect());
}

SteadyHolder* holdSteady(QLabel* label) { return new SteadyHolder(label, label->parentWidget()); }

} // namespace nxf
