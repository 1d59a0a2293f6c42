/*
 * Builds the single-device panel and keeps its total reading readable in the alarm colour. Each
 * control gets its control name as object name, so the window's ViewState can set texts,
 * visibility and enabled state by name. The alarm rows are built by alarmRow, which puts the
 * on/off button beside the group box, not inside it. The temperature and pressure readings and
 * their two alarm rows share one widget, tempPressFrame. showTotalReached records the reached
 * state so that changeEvent can pick the red again after a palette change.
 */
#include "monitor/single_device_panel.h"

#include "controls/single_monitor_controls.h"
#include "monitor/panel_parts.h"
#include "widgets/desktop_colours.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nxf {

namespace {

// A frame with a mode label and a value label, and its on/off button beside it.
QWidget* alarmRow(QWidget* parent, const Control& frame, const QString& title, const Control& modeLabel,
                  const Control& valueLabel, const Control& button)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The group box takes the frame's control name, so greying or hiding that name covers the mode
    // and value labels inside it, while the button added to the row beside it keeps working.
    auto* box = new QGroupBox(title, row);
    box->setObjectName(frame);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(makeLabel(box, modeLabel));
    QLabel* value = makeLabel(box, valueLabel);
    // The value label gets stretch 1 and a minimum width, so it takes the spare width of the box
    // and keeps some width when its text is empty.
    value->setMinimumWidth(40);
    boxLayout->addWidget(value, 1);
    layout->addWidget(box, 1);
    layout->addWidget(makeButton(row, button, QObject::tr("On/Off")), 0, Qt::AlignBottom);
    return row;
}

} // namespace

SingleDevicePanel::SingleDevicePanel(QWidget* parent) : QGroupBox(tr("Single Device"), parent)
{
    setObjectName(ui::single_monitor::panel);
    auto* layout = new QVBoxLayout(this);

    auto* readings = new QGridLayout;
    auto* device = new QHBoxLayout;
    device->addWidget(makeLabel(this, ui::single_monitor::deviceNumber));
    PlainLabel* name = makeLabel(this, ui::single_monitor::deviceName);
    name->setWidthLimit(24);
    device->addWidget(name, 1);
    readings->addWidget(plainLabel(this, tr("Device:")), 0, 0);
    readings->addLayout(device, 0, 1, 1, 2);
    readings->addWidget(plainLabel(this, tr("Flow:")), 1, 0);
    QLabel* flow = makeLabel(this, ui::single_monitor::flowReading);
    makeReading(flow);
    fixWidth(flow, 10);
    readings->addWidget(flow, 1, 1, Qt::AlignLeft);
    readings->addWidget(makeLabel(this, ui::single_monitor::flowUnit), 1, 2);
    // Column 2 takes all spare width, so the unit sits right after the flow reading instead of
    // being pushed to the far edge.
    readings->setColumnStretch(2, 1);
    layout->addLayout(readings);

    // The temperature and pressure rows and, in grid rows 2 and 3, their alarm rows all live in
    // this one widget, so a single visibility switch on tempPressFrame hides all four for a device
    // without the option.
    auto* tempPress = new QWidget(this);
    tempPress->setObjectName(ui::single_monitor::tempPressFrame);
    auto* tpLayout = new QGridLayout(tempPress);
    tpLayout->setContentsMargins(0, 0, 0, 0);
    const std::pair<Control, QString> readingRows[] = {{ui::single_monitor::temperatureReading, tr("Temperature:")},
                                                       {ui::single_monitor::pressureReading, tr("Pressure:")}};
    for (int row = 0; row < 2; ++row) {
        tpLayout->addWidget(plainLabel(tempPress, readingRows[row].second), row, 0);
        QLabel* reading = makeLabel(tempPress, readingRows[row].first);
        fixWidth(reading, 14);
        tpLayout->addWidget(reading, row, 1, Qt::AlignLeft);
    }
    tpLayout->setColumnStretch(1, 1);

    auto* totalRow = new QHBoxLayout;
    auto* fraTS = new QGroupBox(tr("Totalizer"), this);
    fraTS->setObjectName(ui::single_monitor::totalizerFrame);
    auto* tsLayout = new QHBoxLayout(fraTS);
    totalizerReading_ = makeLabel(fraTS, ui::single_monitor::totalizerReading);
    tsLayout->addWidget(totalizerReading_, 1);
    totalRow->addWidget(fraTS, 1);
    totalRow->addWidget(makeButton(this, ui::single_monitor::totalizerOnOff, tr("On/Off")), 0, Qt::AlignBottom);
    totalRow->addWidget(makeButton(this, ui::single_monitor::totalizerReset, tr("Reset")), 0, Qt::AlignBottom);

    // Flow first, then what only the temperature/pressure option has.
    layout->addLayout(totalRow);
    layout->addWidget(alarmRow(this, ui::single_monitor::flowAlarmFrame, tr("Flow Alarm"),
                               ui::single_monitor::flowAlarmMode, ui::single_monitor::flowAlarmState,
                               ui::single_monitor::flowAlarmOnOff));
    layout->addWidget(tempPress);
    // Each alarm row spans both grid columns, under the label and reading columns of the rows
    // above it.
    tpLayout->addWidget(alarmRow(tempPress, ui::single_monitor::tempAlarmFrame, tr("Temp. Alarm"),
                                 ui::single_monitor::tempAlarmMode, ui::single_monitor::tempAlarmState,
                                 ui::single_monitor::tempAlarmOnOff),
                        2, 0, 1, 2);
    tpLayout->addWidget(alarmRow(tempPress, ui::single_monitor::pressAlarmFrame, tr("Press. Alarm"),
                                 ui::single_monitor::pressAlarmMode, ui::single_monitor::pressAlarmState,
                                 ui::single_monitor::pressAlarmOnOff),
                        3, 0, 1, 2);
    layout->addStretch(1);
}

void SingleDevicePanel::showTotalReached(bool reached)
{
    // The flag is kept so that changeEvent can redo the colour when the palette changes.
    totalReached_ = reached;
    // Not reached: no colour of its own, so the label follows the panel's palette.
    QPalette p;
    if (reached)
        p.setColor(QPalette::WindowText, readableOn(Qt::red, palette().color(QPalette::Window)));
    totalizerReading_->setPalette(p);
}

void SingleDevicePanel::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    // The base handler runs first so that palette() already holds the new colours; a dark desktop
    // switched on while the total is reached then gets a red picked for its new background.
    if (event->type() == QEvent::PaletteChange && totalReached_)
        showTotalReached(true);
}

} // namespace nxf
