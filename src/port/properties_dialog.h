#pragma once
// "CommPort Properties" (objectName frmProperties): shows the port's configuration, the wiring
// mode and the monitoring intervals, and hands the choice to PortController on OK.
//
// Members of a control group carry the group's name and their index: the frames fraSettings_0
// (tab "Properties") and fraSettings_1 (tab "Timing"), the option buttons optEcho_0/optEcho_1 and
// optFlow_0..optFlow_3, whose QButtonGroups are named optEcho and optFlow with the index as id.
// txtPortPath edits the device path opened for the port name chosen in cboPort.

#include "port/port_controller.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace nxf {

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PropertiesDialog(PortController& controller, QWidget* parent = nullptr);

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
    QMap<int, QString> portPaths_;
    int pathPort_ = 1; // the port whose path txtPortPath shows

    QComboBox* cboPort_ = nullptr;
    QLineEdit* txtPortPath_ = nullptr;
    QComboBox* cboInterface_ = nullptr;
    QComboBox* cboSpeed_ = nullptr;
    QComboBox* cboDataBits_ = nullptr;
    QComboBox* cboParity_ = nullptr;
    QComboBox* cboStopBits_ = nullptr;
    QButtonGroup* optEcho_ = nullptr;
    QButtonGroup* optFlow_ = nullptr;
    QComboBox* cboTSs_ = nullptr;
    QComboBox* cboTSr_ = nullptr;
    QComboBox* cboTMs_ = nullptr;
    QComboBox* cboTMr_ = nullptr;
};

} // namespace nxf
