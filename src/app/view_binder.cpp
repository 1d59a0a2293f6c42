/*
 * Connects the four change signals of a ViewState to handlers that find a control by objectName
 * under `root` and set its text, enabled, visible or checked state. findControl turns a name into
 * the root itself, a menu's action, or any child object. applyText picks the text property that
 * fits the control's type. Each connection uses `root` as its context object, so it is dropped
 * when `root` is destroyed.
 */
#include "app/view_binder.h"

#include "common/view_state.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace nxf {

namespace {

QObject* findControl(QWidget* root, const QString& name)
{
    // The root is matched first, so a window can be addressed by its own name and given a title.
    if (root->objectName() == name)
        return root;
    // A menu is enabled or checked through its entry in the menu bar.
    if (auto* menu = root->findChild<QMenu*>(name))
        return menu->menuAction();
    // Null when nothing under root has the name; every handler then does nothing.
    return root->findChild<QObject*>(name);
}

void applyText(QObject* o, const QString& text)
{
    // The first type that matches wins. A widget that is none of these and is not a window gets no
    // text.
    if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
    else if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
        w->setWindowTitle(text);
}

} // namespace

void bindViewState(ViewState& state, QWidget* root)
{
    QObject::connect(&state, &ViewState::textChanged, root, [root](const QString& name, const QString& text) {
        if (QObject* o = findControl(root, name))
            applyText(o, text);
    });
    QObject::connect(&state, &ViewState::enabledChanged, root, [root](const QString& name, bool on) {
        QObject* o = findControl(root, name);
        // Actions are tried before widgets because a menu's name resolves to its QAction.
        if (auto* a = qobject_cast<QAction*>(o))
            a->setEnabled(on);
        else if (auto* w = qobject_cast<QWidget*>(o))
            w->setEnabled(on);
    });
    QObject::connect(&state, &ViewState::visibleChanged, root, [root](const QString& name, bool on) {
        QObject* o = findControl(root, name);
        if (auto* a = qobject_cast<QAction*>(o))
            a->setVisible(on);
        else if (auto* w = qobject_cast<QWidget*>(o))
            w->setVisible(on);
    });
    QObject::connect(&state, &ViewState::checkedChanged, root, [root](const QString& name, bool on) {
        QObject* o = findControl(root, name);
        // Only actions and buttons can be checked; any other control ignores the change.
        if (auto* a = qobject_cast<QAction*>(o))
            a->setChecked(on);
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setChecked(on);
    });
}

} // namespace nxf
