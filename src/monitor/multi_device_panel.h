#pragma once
// The multi-device monitoring panels: multi_monitor::fourSlotPanel with four slot frames
// fraMD_0..fraMD_3 (number, name, flow, unit, temperature, pressure) and
// multi_monitor::eightSlotPanel with eight slot frames fraMD8_0..fraMD8_7 (number, name, flow,
// unit), and the view shift buttons multi_monitor::shiftLeft and multi_monitor::shiftRight. Only
// the panel of the running view size is shown; texts and states come through the window's
// ViewState.

#include <QWidget>

namespace nxf {

class MultiDevicePanel : public QWidget {
    Q_OBJECT
public:
    explicit MultiDevicePanel(QWidget* parent = nullptr);
};

} // namespace nxf
