#include "registry/device_info_panel.h"

#include "controls/info_panel_controls.h"
#include "widgets/plain_label.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace nxf {

namespace {

// The texts line up on their colons only in a fixed-pitch font; they are shown exactly as set
// (plain text, so "&", "<" and ">" in them stay as they are).
void addLabels(QWidget* owner, QVBoxLayout* layout, const auto& names)
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const Control& name : names) {
        auto* label = plainLabel(owner);
        label->setObjectName(name);
        label->setFont(fixed);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    }
}

} // namespace

QGroupBox* buildDeviceInfoPanel(QWidget* parent)
{
    auto* panel = new QGroupBox(QStringLiteral("Info"), parent);
    panel->setObjectName(ui::info_panel::window);
    auto* layout = new QVBoxLayout(panel);
    layout->setSpacing(2);
    addLabels(panel, layout, kDeviceInfoLabels);

    auto* tempPressure = new QFrame(panel);
    tempPressure->setObjectName(ui::info_panel::tempPressFrame);
    auto* tpLayout = new QVBoxLayout(tempPressure);
    tpLayout->setContentsMargins(0, 0, 0, 0);
    tpLayout->setSpacing(2);
    addLabels(tempPressure, tpLayout, kTempPressureLabels);
    layout->addWidget(tempPressure);
    layout->addStretch(1);
    return panel;
}

} // namespace nxf
