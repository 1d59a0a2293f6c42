#pragma once
// Carries a ViewState onto the controls under a window: each name is the objectName of a label,
// frame, button, menu, menu item or status panel (or the window itself, whose text is its title).

class QWidget;

namespace nxf {

class ViewState;

void bindViewState(ViewState& state, QWidget* root);

} // namespace nxf
