#pragma once
// What the logic wants the window to show, by control name: label and text box texts, enabled
// and visible states, check marks, the selected item of a list. The logic writes here and never touches a widget; the main window binds
// each name to the control whose objectName it is. Tests read the state directly.

#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>

namespace nxf {

class ViewState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setText(const QString& name, const QString& text);
    QString text(const QString& name) const { return texts_.value(name); }
    bool hasText(const QString& name) const { return texts_.contains(name); }

    // A control marked unavailable (its feature is not in the program) stays disabled whatever is
    // asked later, so that no lock-and-restore can enable it.
    void setEnabled(const QString& name, bool enabled);
    bool isEnabled(const QString& name, bool otherwise = true) const { return enabled_.value(name, otherwise); }
    void markUnavailable(const QString& name);
    bool isAvailable(const QString& name) const { return !unavailable_.contains(name); }

    void setVisible(const QString& name, bool visible);
    bool isVisible(const QString& name, bool otherwise = true) const { return visible_.value(name, otherwise); }

    void setChecked(const QString& name, bool checked);
    bool isChecked(const QString& name, bool otherwise = false) const { return checked_.value(name, otherwise); }

    // The selected item of a list; -1 selects none.
    void setCurrentIndex(const QString& name, int index);
    int currentIndex(const QString& name, int otherwise = -1) const { return indexes_.value(name, otherwise); }
    // The position of a progress bar or scroll bar.
    void setValue(const QString& name, int value);
    int value(const QString& name, int otherwise = 0) const { return values_.value(name, otherwise); }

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
