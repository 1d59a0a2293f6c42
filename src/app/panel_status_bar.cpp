#include "app/panel_status_bar.h"

#include "widgets/plain_label.h"
#include "widgets/steady_holder.h"

#include <QFontMetrics>
#include <algorithm>

namespace nxf {

PanelStatusBar::PanelStatusBar(const QString& objectName, QWidget* parent) : QStatusBar(parent)
{
    setObjectName(objectName);
    setSizeGripEnabled(false);
}

QLabel* PanelStatusBar::addPanel(const QString& key, const QString& text, int stretch, int minimumChars)
{
    PlainLabel* label = plainLabel(this, text, key);
    // A reply or a name of any length must not widen the window.
    label->setWidthLimit(std::max(minimumChars, 60));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setContentsMargins(4, 0, 4, 0);
    // Panels change text several times a second while monitoring; an opaque one repaints alone,
    // not the bar and the window behind it.
    label->setAutoFillBackground(true);
    if (minimumChars > 0)
        label->setMinimumWidth(label->fontMetrics().averageCharWidth() * minimumChars);
    // A stretching panel's width comes from the bar: its texts need not lay the window out again.
    addPermanentWidget(stretch > 0 ? static_cast<QWidget*>(holdSteady(label)) : label, stretch);
    panels_.insert(key, label);
    return label;
}

void PanelStatusBar::setPanelText(const QString& key, const QString& text)
{
    if (QLabel* l = panels_.value(key))
        l->setText(text);
}

QString PanelStatusBar::panelText(const QString& key) const
{
    const QLabel* l = panels_.value(key);
    return l ? l->text() : QString();
}

} // namespace nxf
