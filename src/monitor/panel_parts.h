#pragma once
// Small builders shared by the monitoring panels: labels that show texts exactly as set, the large
// reading style, and named buttons.

#include "common/control.h"
#include "widgets/plain_label.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace nxf {

// A plain-text label named `name` ("&" and "<" in a reply stay as they are).
PlainLabel* makeLabel(QWidget* parent, const Control& name);
// A reading shown large and bold, right-aligned in a fixed-pitch font so digits do not jump.
void makeReading(QLabel* label);
// Fixes the label's size to `characters` of its font: a label that changes its text several
// times a second then repaints itself only, without laying out the panel around it again.
void fixWidth(QLabel* label, int characters);
QPushButton* makeButton(QWidget* parent, const Control& name, const QString& caption);

// Calls `refresh` every `intervalMs` while `widget` is shown, and once as it is shown, so a view
// that reads stored figures costs nothing while hidden.
class RefreshWhileShown : public QObject {
public:
    RefreshWhileShown(QWidget* widget, int intervalMs, std::function<void()> refresh);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer timer_;
    std::function<void()> refresh_;
};

} // namespace nxf
