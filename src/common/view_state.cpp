#include "common/view_state.h"

namespace nxf {

void ViewState::setText(const QString& name, const QString& text)
{
    texts_.insert(name, text);
    emit textChanged(name, text);
}

void ViewState::setEnabled(const QString& name, bool enabled)
{
    enabled = enabled && isAvailable(name);
    enabled_.insert(name, enabled);
    emit enabledChanged(name, enabled);
}

void ViewState::markUnavailable(const QString& name)
{
    unavailable_.insert(name);
    setEnabled(name, false);
}

void ViewState::setVisible(const QString& name, bool visible)
{
    visible_.insert(name, visible);
    emit visibleChanged(name, visible);
}

void ViewState::setChecked(const QString& name, bool checked)
{
    checked_.insert(name, checked);
    emit checkedChanged(name, checked);
}

void ViewState::setCurrentIndex(const QString& name, int index)
{
    indexes_.insert(name, index);
    emit currentIndexChanged(name, index);
}

} // namespace nxf
