/*
 * Shows the port's state as one of two plug pictures stacked in a QStackedWidget, with
 * showConnected choosing the one in front. Both pictures are drawn for the current window colour
 * and device pixel ratio, and redrawn when the palette changes. The widget filters mouse events on
 * its two labels, and a left-button release on an enabled label emits clicked.
 */
#include "app/connection_indicator.h"

#include "controls/main_window_controls.h"
#include "widgets/desktop_colours.h"
#include "widgets/plain_label.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace nxf {

namespace {

// A plug drawn in the state's colour, green or red made light enough to show on the window:
// joined when connected, apart when not.
QPixmap plugPicture(bool connected, const QColor& window, qreal scale)
{
    // The pixmap is sized in device pixels; the ratio set on the next line makes it lay out as 40
    // by 24.
    QPixmap pm(QSize(40, 24) * scale);
    pm.setDevicePixelRatio(scale);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Red or green is passed through readableOn with the window colour, so the plug stays visible
    // on both light and dark palettes.
    const QColor c = readableOn(connected ? QColor(0x1e, 0x8c, 0x3c) : QColor(0xb4, 0x28, 0x28), window, 3.0);
    p.setPen(QPen(c, 2));
    p.setBrush(c);
    // Connected: the two bodies 4 pixels apart, joined by two prongs. Not connected: narrower
    // bodies with a gap of 11 pixels between the prong ends and the right-hand body.
    if (connected) {
        // Plug and socket pushed together.
        p.drawRoundedRect(QRectF(2, 6, 16, 12), 2, 2);
        p.drawRoundedRect(QRectF(22, 6, 16, 12), 2, 2);
        p.drawLine(QPointF(18, 10), QPointF(22, 10));
        p.drawLine(QPointF(18, 14), QPointF(22, 14));
    } else {
        // Pulled apart, prongs in the air.
        p.drawRoundedRect(QRectF(1, 6, 11, 12), 2, 2);
        p.drawRoundedRect(QRectF(28, 6, 11, 12), 2, 2);
        p.drawLine(QPointF(12, 10), QPointF(17, 10));
        p.drawLine(QPointF(12, 14), QPointF(17, 14));
    }
    return pm;
}

} // namespace

ConnectionIndicator::ConnectionIndicator(QWidget* parent)
    : QStackedWidget(parent), connected_(plainLabel(this)), notConnected_(plainLabel(this))
{
    setObjectName(ui::main_window::connectionFrame);
    connected_->setObjectName(ui::main_window::connectedImage);
    notConnected_->setObjectName(ui::main_window::notConnectedImage);
    // Pictures are drawn here once; changeEvent redraws them later.
    drawPictures();
    connected_->setAccessibleName(tr("Connected"));
    notConnected_->setAccessibleName(tr("Not connected"));
    connected_->setToolTip(tr("Connected: click to close the port"));
    notConnected_->setToolTip(tr("Not connected: click to open the port"));
    // The filter is installed on both labels, so eventFilter sees their mouse releases before the
    // labels do.
    for (QLabel* l : {connected_, notConnected_}) {
        l->setAlignment(Qt::AlignCenter);
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        addWidget(l);
    }
    // Fixed at 44 by 28, leaving a margin around the 40 by 24 picture.
    setFixedSize(44, 28);
    // Starts with the not-connected picture in front until the port reports otherwise.
    showConnected(false);
}

void ConnectionIndicator::drawPictures()
{
    const QColor window = palette().color(QPalette::Window);
    // devicePixelRatio is read at drawing time, so the pictures match the scale of the screen the
    // widget is on.
    connected_->setPixmap(plugPicture(true, window, devicePixelRatio()));
    notConnected_->setPixmap(plugPicture(false, window, devicePixelRatio()));
}

void ConnectionIndicator::changeEvent(QEvent* event)
{
    QStackedWidget::changeEvent(event);
    // Only a palette change redraws the pictures, because plugPicture depends only on the window
    // colour.
    if (event->type() == QEvent::PaletteChange)
        drawPictures();
}

void ConnectionIndicator::showConnected(bool connected) { setCurrentWidget(connected ? connected_ : notConnected_); }

bool ConnectionIndicator::eventFilter(QObject* watched, QEvent* event)
{
    // Every release on either label is consumed, including right-button releases and releases on a
    // disabled label; only a left-button release on an enabled label emits clicked.
    if ((watched == connected_ || watched == notConnected_) && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && static_cast<QWidget*>(watched)->isEnabled())
            emit clicked();
        return true;
    }
    // Events for other objects, and other events for the labels, go to the base class.
    return QStackedWidget::eventFilter(watched, event);
}

} // namespace nxf
