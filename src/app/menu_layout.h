#pragma once
// The main window's menu bar as data: every menu and item in display order, each known by the
// objectName through which the window and its view state reach it.

#include "common/control.h"

#include <span>

class QMenuBar;

namespace nxf {

struct MenuEntry {
    Control parent; // the enclosing menu; none (an empty name) for a menu on the bar itself
    Control name;
    const char* caption; // with its & accelerator
    bool isMenu;         // a QMenu (holds entries) rather than a QAction
    bool checkable;
    bool separatorBefore;
};

// In display order; every menu comes before its own entries.
std::span<const MenuEntry> menuLayout();

// Adds every menu and item of menuLayout() to bar. Everything starts enabled and unchecked:
// which commands are usable, and which marks are set, is the window's decision.
void buildMenuBar(QMenuBar* bar);

} // namespace nxf
