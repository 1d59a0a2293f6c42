#pragma once
// The single-device monitoring panel single_monitor::panel: the current device's number and name,
// its flow with the unit, its temperature and pressure (single_monitor::tempPressFrame, shown with
// the option only), the totalizer frame single_monitor::totalizerFrame and the alarm frames
// single_monitor::flowAlarmFrame, single_monitor::tempAlarmFrame and
// single_monitor::pressAlarmFrame. The on/off and reset buttons sit beside their frames, not in
// them, so that a greyed frame keeps its button usable. Texts and states come through the window's
// ViewState by control name.

#include <QGroupBox>

class QLabel;

namespace nxf {

class SingleDevicePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit SingleDevicePanel(QWidget* parent = nullptr);

    // single_monitor::totalizerReading in the alarm colour (a red that reads on the panel) while
    // the total has reached the stop volume.
    void showTotalReached(bool reached);

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* totalizerReading_ = nullptr;
    bool totalReached_ = false;
};

} // namespace nxf
