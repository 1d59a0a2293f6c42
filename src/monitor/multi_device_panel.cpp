#include "monitor/multi_device_panel.h"

#include "controls/multi_monitor_controls.h"
#include "monitor/panel_parts.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nxf {

namespace {

// One slot: number and name on top, the flow large with its unit, and in the four-slot view the
// temperature and pressure under it.
QFrame* slotFrame(QWidget* parent, int i, bool four)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName((four ? ui::multi_monitor::fourSlots : ui::multi_monitor::eightSlots)[i]);
    frame->setFrameShape(QFrame::StyledPanel);
    // Opaque, so that a new reading repaints the slot alone and not the group box and the window
    // behind it (the style draws a group box from a picture on every repaint).
    frame->setAutoFillBackground(true);
    // The readings, set many times a second, are opaque in turn (in the slot's own colours): a new
    // reading then repaints its label alone, not the slot around it.
    const auto opaque = [](QLabel* label) {
        label->setAutoFillBackground(true);
        return label;
    };
    auto* grid = new QGridLayout(frame);
    QLabel* number =
        makeLabel(frame, (four ? ui::multi_monitor::fourSlotNumbers : ui::multi_monitor::eightSlotNumbers)[i]);
    QFont bold = number->font();
    bold.setBold(true);
    number->setFont(bold);
    PlainLabel* name =
        makeLabel(frame, (four ? ui::multi_monitor::fourSlotNames : ui::multi_monitor::eightSlotNames)[i]);
    name->setFont(bold);
    name->setWidthLimit(12);
    grid->addWidget(number, 0, 0);
    grid->addWidget(name, 0, 1, 1, 2);
    QLabel* flow =
        opaque(makeLabel(frame, (four ? ui::multi_monitor::fourSlotFlows : ui::multi_monitor::eightSlotFlows)[i]));
    makeReading(flow);
    fixWidth(flow, 9);
    grid->addWidget(flow, 1, 0, 1, 2);
    grid->addWidget(makeLabel(frame, (four ? ui::multi_monitor::fourSlotUnits : ui::multi_monitor::eightSlotUnits)[i]),
                    1, 2);
    if (four) {
        const ControlGroup readings[] = {ui::multi_monitor::fourSlotTemperatures, ui::multi_monitor::fourSlotPressures};
        for (int k = 0; k < 2; ++k) {
            QLabel* reading = opaque(makeLabel(frame, readings[k][i]));
            fixWidth(reading, 12);
            grid->addWidget(reading, 2 + k, 0, 1, 3);
        }
    }
    grid->setColumnStretch(1, 1);
    return frame;
}

QGroupBox* slotPanel(QWidget* parent, bool four)
{
    auto* panel = new QGroupBox(QObject::tr("Devices"), parent);
    panel->setObjectName(four ? ui::multi_monitor::fourSlotPanel : ui::multi_monitor::eightSlotPanel);
    auto* grid = new QGridLayout(panel);
    const int count = four ? 4 : 8;
    for (int i = 0; i < count; ++i)
        grid->addWidget(slotFrame(panel, i, four), i / 4, i % 4);
    panel->setVisible(false);
    return panel;
}

} // namespace

MultiDevicePanel::MultiDevicePanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slotPanel(this, true));
    layout->addWidget(slotPanel(this, false));
    auto* shifts = new QHBoxLayout;
    QPushButton* left = makeButton(this, ui::multi_monitor::shiftLeft, tr("<< Previous"));
    QPushButton* right = makeButton(this, ui::multi_monitor::shiftRight, tr("Next >>"));
    shifts->addWidget(left);
    shifts->addStretch(1);
    shifts->addWidget(right);
    layout->addLayout(shifts);
    left->setVisible(false);
    right->setVisible(false);
}

} // namespace nxf
