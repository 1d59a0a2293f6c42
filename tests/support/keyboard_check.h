#pragma once
// What the keyboard reaches in a window: Alt+letter mnemonics of labels, buttons, frames, tabs and
// menus, and the shortcut keys of actions. Two mnemonics that Qt would offer at the same time make
// Alt+letter alternate between them instead of reaching either; a shortcut held twice fires
// neither (Qt reports it ambiguous).

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace nxf::test {

namespace keyboard_detail {

struct Mnemonic {
    QKeySequence key;
    QString text;
    QList<const QWidget*> pages; // the stacked pages (tabs) it sits on, outermost first
};

// Pages of a stack are shown one at a time, so their mnemonics only meet those outside the stack
// and those on the same page. A widget hidden for another reason offers none.
inline bool placeOf(const QWidget* w, const QWidget* root, QList<const QWidget*>& pages)
{
    for (const QWidget* p = w; p && p != root; p = p->parentWidget()) {
        const bool page = qobject_cast<const QStackedWidget*>(p->parentWidget()) != nullptr;
        if (page)
            pages.prepend(p);
        else if (p->isHidden())
            return false;
    }
    return true;
}

inline void add(QList<Mnemonic>& out, const QString& text, const QList<const QWidget*>& pages)
{
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty())
        out.append({key, text, pages});
}

inline bool meet(const QList<const QWidget*>& a, const QList<const QWidget*>& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    return a.first(n) == b.first(n);
}

inline QStringList clashesAmong(const QList<Mnemonic>& all, const QString& where)
{
    QStringList clashes;
    for (qsizetype i = 0; i < all.size(); ++i)
        for (qsizetype j = i + 1; j < all.size(); ++j)
            if (all[i].key == all[j].key && meet(all[i].pages, all[j].pages))
                clashes << QStringLiteral("%1: %2 \"%3\" and \"%4\"")
                               .arg(where, all[i].key.toString(), all[i].text, all[j].text);
    return clashes;
}

} // namespace keyboard_detail

// Mnemonics that clash under `root`: among its labels, buttons, frames and tabs (with the menus
// of its menu bar, if it has one), and among the items of each of its menus.
inline QStringList mnemonicClashes(QWidget* root)
{
    using namespace keyboard_detail;
    QList<Mnemonic> window;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->window() != root)
            continue; // menus and other popups have their own scope
        QList<const QWidget*> pages;
        if (!placeOf(w, root, pages))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            add(window, label->text(), pages);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(window, button->text(), pages);
        else if (auto* frame = qobject_cast<QGroupBox*>(w))
            add(window, frame->title(), pages);
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(window, tabs->tabText(i), pages);
        else if (auto* bar = qobject_cast<QMenuBar*>(w))
            for (QAction* a : bar->actions())
                if (a->isVisible())
                    add(window, a->text(), pages);
    }
    QStringList clashes = clashesAmong(window, root->objectName());
    for (QMenu* menu : root->findChildren<QMenu*>()) {
        QList<Mnemonic> items;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                add(items, a->text(), {});
        clashes << clashesAmong(items, menu->objectName());
    }
    return clashes;
}

// Shortcut keys held by more than one action under `root`.
inline QStringList duplicateShortcuts(QWidget* root)
{
    QHash<QKeySequence, QStringList> holders;
    for (QAction* a : root->findChildren<QAction*>())
        for (const QKeySequence& key : a->shortcuts())
            holders[key] << a->objectName();
    QStringList duplicates;
    for (auto it = holders.cbegin(); it != holders.cend(); ++it)
        if (it.value().size() > 1)
            duplicates << it.key().toString() + QStringLiteral(": ") + it.value().join(QLatin1Char(' '));
    return duplicates;
}

} // namespace nxf::test
