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

void ViewState::setValue(const QString& name, int value)
{
    values_.insert(name, value);
    emit valueChanged(name, value);
}

void ViewState::republish()
{
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it)
        emit textChanged(it.key(), it.value());
    for (auto it = enabled_.cbegin(); it != enabled_.cend(); ++it)
        emit enabledChanged(it.key(), it.value());
    for (auto it = visible_.cbegin(); it != visible_.cend(); ++it)
        emit visibleChanged(it.key(), it.value());
    for (auto it = checked_.cbegin(); it != checked_.cend(); ++it)
        emit checkedChanged(it.key(), it.value());
    for (auto it = values_.cbegin(); it != values_.cend(); ++it)
        emit valueChanged(it.key(), it.value());
    for (auto it = indexes_.cbegin(); it != indexes_.cend(); ++it)
        emit currentIndexChanged(it.key(), it.value());
}

} // namespace nxf
