#include "common/window_fit.h"

#include <QtGlobal>

namespace nxf {

namespace {

// The start of a span of `length` moved into [low, low + room): as little as it can, and to `low`
// when it does not fit.
int clampedStart(int start, int length, int low, int room) { return qMax(low, qMin(start, low + room - length)); }

} // namespace

QRect fitRect(const QRect& wanted, const QSize& minimum, const QRect& available)
{
    const QSize size = wanted.size().boundedTo(available.size()).expandedTo(minimum);
    return {clampedStart(wanted.x(), size.width(), available.x(), available.width()),
            clampedStart(wanted.y(), size.height(), available.y(), available.height()), size.width(), size.height()};
}

QRect centredOn(const QSize& size, const QRect& parent)
{
    QRect r(QPoint(0, 0), size);
    r.moveCenter(parent.center());
    return r;
}

} // namespace nxf
