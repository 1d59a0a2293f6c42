/*
 * Keeps the last value set for each control, keyed by objectName, in one hash per kind. It emits
 * the matching signal on every set, even when the value is unchanged, and republish() replays all
 * held values. Unavailable controls sit in a set that setEnabled() consults.
 */
#include "common/view_state.h"

namespace nxf {

void ViewState::setText(const Control& c, const QString& text)
{
    const QString name = c.objectName();
    texts_.insert(name, text);
    emit textChanged(name, text);
}

void ViewState::setEnabled(const Control& c, bool enabled)
{
    const QString name = c.objectName();
    // The stored and emitted state is the effective one, so an unavailable control is recorded as
    // disabled.
    enabled = enabled && isAvailable(c);
    enabled_.insert(name, enabled);
    emit enabledChanged(name, enabled);
}

void ViewState::markUnavailable(const Control& c)
{
    const QString name = c.objectName();
    // The name is inserted before setEnabled() so that the call already sees the control as
    // unavailable.
    unavailable_.insert(name);
    setEnabled(c, false);
}

void ViewState::setVisible(const Control& c, bool visible)
{
    const QString name = c.objectName();
    visible_.insert(name, visible);
    emit visibleChanged(name, visible);
}

void ViewState::setChecked(const Control& c, bool checked)
{
    const QString name = c.objectName();
    checked_.insert(name, checked);
    emit checkedChanged(name, checked);
}

void ViewState::setCurrentIndex(const Control& c, int index)
{
    const QString name = c.objectName();
    indexes_.insert(name, index);
    emit currentIndexChanged(name, index);
}

void ViewState::setValue(const Control& c, int value)
{
    const QString name = c.objectName();
    values_.insert(name, value);
    emit valueChanged(name, value);
}

void ViewState::republish()
{
    // Kinds come in a fixed order, but controls within a kind follow QHash order, which is
    // arbitrary.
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
