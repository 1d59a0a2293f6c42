/*
 * Builders and a refresh helper for the monitoring panels. Labels and buttons take their Control
 * as object name, and reading labels get an enlarged bold fixed-pitch font. RefreshWhileShown ties
 * a timer to the show and hide events of a widget.
 */
#include "monitor/panel_parts.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

namespace nxf {

PlainLabel* makeLabel(QWidget* parent, const Control& name) { return plainLabel(parent, {}, name); }

void makeReading(QLabel* label)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system fixed-pitch font is scaled by 1.6, so a 10-point font becomes 16 points.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void fixWidth(QLabel* label, int characters)
{
    const QFontMetrics m(label->font());
    // The width is `characters` zeros plus 4 pixels, and the height is one line plus 2. The font
    // is read here, so makeReading has to run first for a reading label, as slotFrame does.
    label->setFixedSize(m.horizontalAdvance(QString(characters, QLatin1Char('0'))) + 4, m.height() + 2);
}

QPushButton* makeButton(QWidget* parent, const Control& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

RefreshWhileShown::RefreshWhileShown(QWidget* widget, int intervalMs, std::function<void()> refresh)
    : QObject(widget), refresh_(std::move(refresh))
{
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { refresh_(); });
    // The widget is also the QObject parent, so the filter and its timer live exactly as long as
    // the widget.
    widget->installEventFilter(this);
}

bool RefreshWhileShown::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        refresh_();
        timer_.start();
    } else if (event->type() == QEvent::Hide) {
        timer_.stop();
    }
    // The base class returns false, so the widget still gets its own show and hide events.
    return QObject::eventFilter(watched, event);
}

} // namespace nxf
