#pragma once
// The lines of the trend plot, drawn straight onto the chart's plot area from the axes' ranges.
// The chart's own line series strokes its two-pixel pen as an outline with a join at every point,
// which with a full history cost five times a short one's redraw; here each line is drawn as
// one-pixel polylines, whose cost hardly grows with the history (see paint()).

#include <QColor>
#include <QGraphicsObject>
#include <QList>
#include <QPolygonF>
#include <QRectF>

class QChart;
class QValueAxis;

namespace nxf {

class TrendLines : public QGraphicsObject {
public:
    struct Line {
        QColor colour;
        bool rightAxis = false;
        QList<QPolygonF> stretches; // (seconds, value) points; a gap lies between two stretches
    };

    static constexpr int kLineWidth = 2;

    TrendLines(QChart* chart, const QValueAxis* x, const QValueAxis* left, const QValueAxis* right);

    void setLines(QList<Line> lines);
    const QList<Line>& lines() const { return lines_; }

    QRectF boundingRect() const override { return area_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    const QValueAxis* x_;
    const QValueAxis* left_;
    const QValueAxis* right_;
    QRectF area_;
    QList<Line> lines_;
};

} // namespace nxf
