#pragma once
// "CommPort Properties" (objectName port_properties::window): shows the port's configuration, the
// wiring mode and the monitoring intervals, and hands the choice to PortController on OK.  Members
// of a control group carry the group's name and their index: the frames fraSettings_0 (tab
// "Properties") and fraSettings_1 (tab "Timing"), the option buttons optEcho_0/optEcho_1 and
// optFlow_0..optFlow_3, whose QButtonGroups are named port_properties::echoOptions and
// port_properties::flowControlOptions with the index as id. port_properties::devicePath edits the
// device path opened for the port name chosen in port_properties::portName: the serial ports
// present, read again each time the dialog opens, or any path typed (a pseudo-terminal, say).

#include "port/port_controller.h"
#include "port/port_enumerator.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;

namespace nxf {

class PortPathBox;

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // Offers the ports the system reports.
    explicit PropertiesDialog(PortController& controller, QWidget* parent = nullptr);
    PropertiesDialog(PortController& controller, const PortEnumerator& ports, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildPropertiesPage();
    QWidget* buildTimingPage();
    void showState(const PropertiesChoice& c);
    void bindImmediateEffects();
    void showPortPath(int portIndex);
    PropertiesChoice choice();
    void ok();

    PortController& controller_;
    const PortEnumerator& ports_;
    QMap<int, QString> portPaths_;
    int pathPort_ = 1; // the port whose path port_properties::devicePath shows

    QComboBox* portNameList_ = nullptr;
    PortPathBox* devicePathList_ = nullptr;
    QComboBox* interfaceList_ = nullptr;
    QComboBox* speedList_ = nullptr;
    QComboBox* dataBitsList_ = nullptr;
    QComboBox* parityList_ = nullptr;
    QComboBox* stopBitsList_ = nullptr;
    QButtonGroup* echoOptions_ = nullptr;
    QButtonGroup* flowControlOptions_ = nullptr;
    QComboBox* singleSamplingList_ = nullptr;
    QComboBox* singleRecordingList_ = nullptr;
    QComboBox* multiSamplingList_ = nullptr;
    QComboBox* multiRecordingList_ = nullptr;
};

} // namespace nxf
