#pragma once
// What the main window holds for monitoring and logging: the logs and the CSV recording, the two monitors, the mode
// toggles, their panels, the trend plot and the bus-health table. Built and bound by
// TerminalWindow::bindMonitoring().

#include "monitor/bus_health.h"
#include "monitor/reading_history.h"

#include <memory>

namespace nxf {

class AlarmLog;
class AutoLog;
class BusHealthView;
class CsvRecording;
class TrendChart;
class MonitorModes;
class MultiDeviceMonitor;
class MultiDevicePanel;
class SingleDeviceMonitor;
class SingleDevicePanel;

struct MonitorSet {
    MonitorSet();
    ~MonitorSet();

    ReadingHistory history;
    std::unique_ptr<BusHealth> health;
    std::unique_ptr<AlarmLog> alarmLog;
    std::unique_ptr<AutoLog> autoLog;
    std::unique_ptr<SingleDeviceMonitor> single;
    std::unique_ptr<MultiDeviceMonitor> multi;
    std::unique_ptr<MonitorModes> modes;
    std::unique_ptr<CsvRecording> csv;
    SingleDevicePanel* singlePanel = nullptr;
    MultiDevicePanel* multiPanel = nullptr;
    TrendChart* chart = nullptr;
    BusHealthView* healthView = nullptr;
};

} // namespace nxf
