#pragma once
// Where a window goes on the screen: inside the area the desktop leaves free (no taskbar, no
// panel), so its title bar, menus and status lines can always be reached. Pure arithmetic on
// rectangles, shared by every window through widgets/fit_window.h.

#include <QRect>
#include <QSize>

namespace nxf {

// The outer rectangle (decorations included) for a window that wants `wanted` and cannot be
// smaller than `minimum`, on a screen whose free area is `available`. The size shrinks to the free
// area but never below `minimum`; the rectangle then moves, as little as it can, to lie inside the
// free area, its top-left corner first when it is larger (the title bar stays reachable).
QRect fitRect(const QRect& wanted, const QSize& minimum, const QRect& available);

// `size` centred on `parent`, for a dialog over its window; fitRect then keeps it on the screen.
QRect centredOn(const QSize& size, const QRect& parent);

} // namespace nxf
