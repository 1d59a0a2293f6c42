#include "monitor/multi_device_panel.h"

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

QString indexed(const char* name, int i)
{
    return QLatin1String(name) + QLatin1Char('_') + QString::number(i);
}

// One slot: number and name on top, the flow large with its unit, and in the four-slot view the
// temperature and pressure under it.
QFrame* slotFrame(QWidget* parent, int i, bool four)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(indexed(four ? "fraMD" : "fraMD8", i));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frame);
    QLabel* number = makeLabel(frame, indexed(four ? "lblMDNum" : "lblMD8Num", i));
    QFont bold = number->font();
    bold.setBold(true);
    number->setFont(bold);
    PlainLabel* name = makeLabel(frame, indexed(four ? "lblMDName" : "lblMD8Name", i));
    name->setFont(bold);
    name->setWidthLimit(12);
    grid->addWidget(number, 0, 0);
    grid->addWidget(name, 0, 1, 1, 2);
    QLabel* flow = makeLabel(frame, indexed(four ? "lblMDRe" : "lblMD8RE", i));
    makeReading(flow);
    fixWidth(flow, 9);
    grid->addWidget(flow, 1, 0, 1, 2);
    grid->addWidget(makeLabel(frame, indexed(four ? "lblMDEU" : "lblMD8EU", i)), 1, 2);
    if (four) {
        const char* const readings[] = {"lblMDTemp", "lblMDPress"};
        for (int k = 0; k < 2; ++k) {
            QLabel* reading = makeLabel(frame, indexed(readings[k], i));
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
    panel->setObjectName(QLatin1String(four ? "fraMulti" : "fraMulti8"));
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
    QPushButton* left = makeButton(this, "cmdLeftSh", tr("<< Previous"));
    QPushButton* right = makeButton(this, "cmdRightSh", tr("Next >>"));
    shifts->addWidget(left);
    shifts->addStretch(1);
    shifts->addWidget(right);
    layout->addLayout(shifts);
    left->setVisible(false);
    right->setVisible(false);
}

} // namespace nxf
