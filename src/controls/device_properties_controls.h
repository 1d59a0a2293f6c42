#pragma once
// The controls of the Device Properties dialog (objectName "frmDProp"): the device list and its
// buttons above five tab pages of settings (General, Totalizer, Alarm, Relays, K Factors). Option
// buttons come in groups: the group carries the base name, its buttons <base>_0, <base>_1, ...
#include "common/control.h"

namespace nxf::ui::device_properties {

inline constexpr Control window{"frmDProp"};

// Device list and buttons
inline constexpr Control deviceList{"cboNumU"};
inline constexpr Control deviceNumber{"lblDevNum"};
inline constexpr Control deviceCount{"lblTotalU"}; // "Total in the System"
inline constexpr Control addDevice{"cmdAdd"};
inline constexpr Control removeDevice{"cmdRemuve"};
inline constexpr Control ok{"cmdOK"};
inline constexpr Control cancel{"cmdCancel"};
inline constexpr Control tabs{"tabSettings"};

// General page
inline constexpr Control generalPage{"fraGeneral"};
inline constexpr Control name{"txtName"};
inline constexpr Control address{"txtAddress"};
inline constexpr Control fullScale{"lblFSFR"};
inline constexpr Control tempPressOption{"lblTPFlag"};            // "Yes"/"No"
inline constexpr ControlGroup deviceStatusOptions{"optCRC", 2};   // communication enabled, disabled
inline constexpr ControlGroup flowConditionOptions{"optAInt", 2}; // STD, ACTUAL
inline constexpr Control engineeringUnitList{"cboEUnit"};
inline constexpr Control gasTableList{"cboGasTable"};
inline constexpr Control warmUpFrame{"fraWarmUP"};
inline constexpr ControlGroup warmUpOptions{"optWUD", 2}; // enabled, disabled

// Totalizer page
inline constexpr Control totalizerPage{"fraTotalizer"};
inline constexpr ControlGroup totalizerOptions{"optEnable", 2}; // enabled, disabled
inline constexpr Control totalizerStartFlow{"txtTStart"};
inline constexpr Control totalizerStopTotal{"txtTStop"};
inline constexpr Control totalizerStopUnit{"lblStopTotalEU"};
inline constexpr Control totalizerReading{"lblTotal"};
inline constexpr Control totalizerSetZero{"cmdTSetZero"};

// Alarm page
inline constexpr Control alarmPage{"fraAlarm"};
inline constexpr ControlGroup flowAlarmOptions{"optAEnable", 2}; // enabled, disabled
inline constexpr Control flowAlarmHigh{"txtAHigh"};
inline constexpr Control flowAlarmLow{"txtALow"};
inline constexpr Control flowAlarmDelay{"txtAURate"};
inline constexpr Control tempAlarmFrame{"fraTAlarm"};
inline constexpr ControlGroup tempAlarmOptions{"optTAEnable", 2}; // enabled, disabled
inline constexpr Control tempAlarmHigh{"txtTAHigh"};
inline constexpr Control tempAlarmLow{"txtTALow"};
inline constexpr Control pressAlarmFrame{"fraPAlarm"};
inline constexpr ControlGroup pressAlarmOptions{"optPAEnable", 2}; // enabled, disabled
inline constexpr Control pressAlarmHigh{"txtPAHigh"};
inline constexpr Control pressAlarmLow{"txtPALow"};

// Relays page
inline constexpr Control relaysPage{"fraRelays"};
inline constexpr Control relay1Action{"cboRelay1Ass"};
inline constexpr Control relay2Action{"cboRelay2Ass"};

// K Factors page
inline constexpr Control kFactorsPage{"fraKFactors"};
inline constexpr ControlGroup kFactorSourceOptions{"optKfactor", 3}; // disabled, internal, user
inline constexpr Control internalKFactor{"txtInternalKF"};
inline constexpr Control userKFactor{"txtUserKF"};
inline constexpr Control userUnitFactor{"txtUserEUfactor"}; // conversion factor from SLPM
inline constexpr Control userUnitTimeBase{"cboTimeBase"};
inline constexpr Control userUnitDensity{"cboDensityYesNo"};
inline constexpr Control userUnitApply{"cmdUpdate"};

} // namespace nxf::ui::device_properties
