#pragma once
// Small builders shared by the monitoring panels: labels that show texts exactly as set, the large
// reading style, and named buttons.

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace nxf {

// A plain-text label named `name` ("&" and "<" in a reply stay as they are).
QLabel* makeLabel(QWidget* parent, const char* name);
QLabel* makeLabel(QWidget* parent, const QString& name);
// A reading shown large and bold, right-aligned in a fixed-pitch font so digits do not jump.
void makeReading(QLabel* label);
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption);

} // namespace nxf
