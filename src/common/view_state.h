#pragma once
// What the logic wants the window to show, by control: label and text box texts, enabled and
// visible states, check marks, the selected item of a list. The logic writes here and never
// touches a widget; the window binds each control to the widget of its objectName (the signals
// carry the objectName). Tests read the state directly.

#include "common/control.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

namespace nxf {

class ViewState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setText(const Control& c, const QString& text);
    QString text(const Control& c) const { return texts_.value(c.objectName()); }
    bool hasText(const Control& c) const { return texts_.contains(c.objectName()); }

    // A control marked unavailable (its feature is not in the program) stays disabled whatever is
    // asked later, so that no lock-and-restore can enable it.
    void setEnabled(const Control& c, bool enabled);
    bool isEnabled(const Control& c, bool otherwise = true) const { return enabled_.value(c.objectName(), otherwise); }
    void markUnavailable(const Control& c);
    bool isAvailable(const Control& c) const { return !unavailable_.contains(c.objectName()); }

    void setVisible(const Control& c, bool visible);
    bool isVisible(const Control& c, bool otherwise = true) const { return visible_.value(c.objectName(), otherwise); }

    void setChecked(const Control& c, bool checked);
    bool isChecked(const Control& c, bool otherwise = false) const { return checked_.value(c.objectName(), otherwise); }

    // The selected item of a list; -1 selects none.
    void setCurrentIndex(const Control& c, int index);
    int currentIndex(const Control& c, int otherwise = -1) const { return indexes_.value(c.objectName(), otherwise); }
    // The position of a progress bar or scroll bar.
    void setValue(const Control& c, int value);
    int value(const Control& c, int otherwise = 0) const { return values_.value(c.objectName(), otherwise); }

    // Announces every state held so far again, for a view bound after the logic set it.
    void republish();

signals:
    void textChanged(const QString& name, const QString& text);
    void enabledChanged(const QString& name, bool enabled);
    void visibleChanged(const QString& name, bool visible);
    void checkedChanged(const QString& name, bool checked);
    void currentIndexChanged(const QString& name, int index);
    void valueChanged(const QString& name, int value);

private:
    QHash<QString, QString> texts_;
    QHash<QString, bool> enabled_;
    QHash<QString, bool> visible_;
    QHash<QString, bool> checked_;
    QHash<QString, int> indexes_;
    QHash<QString, int> values_;
    QSet<QString> unavailable_;
};

} // namespace nxf
