#include "monitor/trend_lines.h"

#include <QChart>
#include <QPainter>
#include <QPen>
#include <QValueAxis>
#include <algorithm>

namespace nxf {

namespace {
// Above the chart's grid and axes, as its own series would be.
constexpr qreal kAboveGrid = 10;
} // namespace

TrendLines::TrendLines(QChart* chart, const QValueAxis* x, const QValueAxis* left, const QValueAxis* right)
    : QGraphicsObject(chart), x_(x), left_(left), right_(right), area_(chart->plotArea())
{
    setZValue(kAboveGrid);
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        prepareGeometryChange();
        area_ = area;
    });
    // A new range moves every point; the axes tell when theirs changes.
    for (const QValueAxis* axis : {x, left, right})
        connect(axis, &QValueAxis::rangeChanged, this, [this] { update(); });
}

void TrendLines::setLines(QList<Line> lines)
{
    lines_ = std::move(lines);
    update();
}

void TrendLines::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF a = area_;
    const double xSpan = x_->max() - x_->min();
    if (a.isEmpty() || xSpan <= 0)
        return;
    painter->save();
    painter->setClipRect(a);
    // A wide pen is stroked as an outline, with a join worked out (angles and all) at every point:
    // for a full history that cost several times what the pixels do. A line one device pixel wide
    // goes straight onto the pixels, so each line is drawn that way along the two edges of a square
    // as wide as the line, centred on the true line: steep or flat, it comes out that wide.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const int pixels = std::max(1, qRound(kLineWidth * ratio));
    const double first = -(pixels - 1) / 2.0 / ratio;
    QList<QPointF> shifts;
    for (int i = 0; i < pixels; ++i)
        shifts.append({first + i / ratio, first});
    for (int i = 1; i < pixels; ++i)
        shifts.append({first, first + i / ratio});
    const double sx = a.width() / xSpan;
    QPolygonF mapped;
    for (const Line& line : lines_) {
        const QValueAxis* axis = line.rightAxis ? right_ : left_;
        const double ySpan = axis->max() - axis->min();
        if (ySpan <= 0)
            continue;
        const double sy = a.height() / ySpan;
        painter->setPen(QPen(line.colour, 0)); // cosmetic: one device pixel
        for (const QPolygonF& stretch : line.stretches) {
            mapped.resize(stretch.size());
            for (qsizetype i = 0; i < stretch.size(); ++i)
                mapped[i] = {a.left() + (stretch[i].x() - x_->min()) * sx,
                             a.bottom() - (stretch[i].y() - axis->min()) * sy};
            // A lone reading between two gaps is a dot as wide as the line rather than nothing.
            if (mapped.size() == 1) {
                const QPointF half(kLineWidth / 2.0, kLineWidth / 2.0);
                painter->fillRect(QRectF(mapped.front() - half, mapped.front() + half), line.colour);
                continue;
            }
            for (const QPointF& shift : shifts) {
                painter->translate(shift);
                painter->drawPolyline(mapped);
                painter->translate(-shift);
            }
        }
    }
    painter->restore();
}

} // namespace nxf
