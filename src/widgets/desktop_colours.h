#pragma once
// Colours the program draws itself, taken from the desktop palette so that they read on a light
// and on a dark desktop alike, and the dark palette of the --dark option. A colour that carries a
// meaning (red for an alarm, green for connected) keeps its hue and only moves in lightness.
// Widgets only (nxfwidgets).

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QSize>

namespace nxf {

// The contrast ratio of two colours, from 1 (the same lightness) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// A dark desktop: its windows are darker than their text.
bool isDarkPalette(const QPalette& palette);

// `colour` in its own hue, made lighter (on a dark background) or darker (on a light one) just
// enough to stand out from `background` by `ratio`; unchanged when it already does.
QColor readableOn(const QColor& colour, const QColor& background, double ratio = 4.5);

// `b` mixed into `a` by `share` (0: a, 1: b).
QColor mixed(const QColor& a, const QColor& b, double share);

// The outline of `shape` (a style icon) filled with `colour`, drawn sharp at `size` for screens
// of scale 1 and 2: a glyph in the palette's text colour stays visible on a dark toolbar.
QIcon tintedIcon(const QIcon& shape, const QColor& colour, const QSize& size);

// Dark windows and fields with light text, for the Fusion style.
QPalette darkPalette();

} // namespace nxf
