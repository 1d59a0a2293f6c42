#pragma once
// Every top-level window opens through here, so that it lies inside the free area of its screen at
// any scale factor: the main window at its default or saved geometry, a dialog centred on the
// window it belongs to. Widgets only (nxfwidgets); the arithmetic is common/window_fit.h.

#include <QRect>

#include <functional>
#include <optional>

class QApplication;
class QBoxLayout;
class QScrollArea;
class QWidget;

namespace nxf {

// Places and sizes `window` (a top-level widget): at `wanted`, its client rectangle, or without
// one centred on its parent's window (on the screen when it has none), shrunk to the screen's
// free area but not below its minimum size. Call it from showEvent or just before show().
void fitToScreen(QWidget& window, std::optional<QRect> wanted = std::nullopt);

// Fits every window and dialog of the application as it is shown: the main window where it stands
// (centred when it has not been placed), a dialog centred on its window.
void installWindowFit(QApplication& app);

// A scroll area holding `content`, for a part of a window that may be larger than the screen leaves
// room for: the window keeps its size and the part scrolls, in height only (the area asks for the
// content's full width) or, with `bothWays`, in width too. The area is shown and hidden with its
// content, so code that shows or hides the content needs to know nothing of it.
QScrollArea* scrollWhenShort(QWidget* content, QWidget* parent, bool bothWays = false);

// Lays `row` (a layout of `owner`) out side by side while `owner` is at least `needed()` wide, and
// one part above the other when it is narrower, so that neither part is cut.
void foldWhenNarrow(QBoxLayout* row, QWidget* owner, std::function<int()> needed);

} // namespace nxf
