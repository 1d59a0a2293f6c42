/*
 * Names each item of the main window's menu bar as a Control built from its objectName string,
 * grouped under the menu that holds it. The constants are inline constexpr, so every file that
 * includes the header shares one definition without a separate source file. Code that finds or
 * toggles a menu item can go through these constants instead of literal strings, so each string
 * must stay exactly equal to the objectName it names, even where the two read differently. Many
 * items share a job with a toolbar button, which has its own Control under a different key.
 */
#pragma once
// The items of the main window's menu bar (objectNames mnu*), menu by menu: every submenu has a
// name too, so that a whole menu can be enabled or disabled as one.
#include "common/control.h"

namespace nxf::ui::main_menu {

// File
inline constexpr Control fileMenu{"mnuFile"};
// The log items come in open/close pairs, and the toolbar repeats each pair as
// OpenLogFile/CloseLogFile and ALogO/ALogC.
inline constexpr Control openCommLog{"mnuOpenLog"};
inline constexpr Control closeCommLog{"mnuCloseLog"};
inline constexpr Control openAutoLog{"mnuFileALogO"};
inline constexpr Control closeAutoLog{"mnuFileALogC"};
inline constexpr Control exitProgram{"mnuFileExit"};

// CommPort
inline constexpr Control portMenu{"mnuPort"};
inline constexpr Control portOpen{"mnuOpen"}; // checked while the port is open
inline constexpr Control portProperties{"mnuProperties"};

// Terminal: the raw terminal on the port
inline constexpr Control terminalMenu{"mnuMSComm"};
inline constexpr Control terminalStart{"mnuStart"};
inline constexpr Control terminalStop{"mnuStop"};
// Its counterpart in the main window is commandMonitorFrame (fraSendR), the frame holding the last
// transmitted and last received text.
inline constexpr Control commandMonitor{"mnuMonitor"};
inline constexpr Control terminalEcho{"mnuTerminalEcho"}; // local echo of typed keys, checkable

// Device
inline constexpr Control deviceMenu{"mnuDevice"};
// The objectName is spelled mnuDeviceSinhronize and must stay so to match the menu. The toolbar's
// DialPhoneNumber key repeats this item.
inline constexpr Control synchronize{"mnuDeviceSinhronize"};
// The toolbar repeats this item under the key TransmitTextFile.
inline constexpr Control deviceInfo{"mnuDeviceInfo"}; // shows the information panel
inline constexpr Control deviceProperties{"mnuDProperties"};
inline constexpr Control deviceScan{"mnuDeviceScan"}; // finds the instruments on the line
inline constexpr Control autoZeroMenu{"mnuDeviceAutoZero"};
inline constexpr Control autoZeroNow{"mnuDeviceAutoZeroDoNow"};
inline constexpr Control autoZeroSave{"mnuDeviceAutoZeroSave"};
inline constexpr Control autoZeroStatus{"mnuDeviceAutoZeroStatus"};

// Commands
inline constexpr Control commandsMenu{"mnuCommands"};
inline constexpr Control readFlow{"mnuCommandsFlow"};
inline constexpr Control readTemperature{"mnuCommandsTemp"};
inline constexpr Control readPressure{"mnuCommandsPress"};
inline constexpr Control flowConditionsMenu{"mnuCommandsCond"};
inline constexpr Control standardConditions{"mnuCommandCondStd"};
inline constexpr Control actualConditions{"mnuCommandsCondAct"};
// As with every objectName here, the string mnuCommandcCondStatus is matched exactly, so the
// constant's name must not be copied into it.
inline constexpr Control flowConditionsStatus{"mnuCommandcCondStatus"};

// Options: engineering units, in unit-code order 0-9
inline constexpr Control optionsMenu{"mnuOptions"};
inline constexpr Control engineeringUnits{"mnuOptionsEU"};
// Position gives the unit code. This item is code 0 and unitUserDefined, nine items on, is code 9,
// so mnuOptionsEU_SLPH is code 2.
inline constexpr Control unitPercentFullScale{"mnuOptionsEU_FS"};
inline constexpr Control unitLitresPerMinute{"mnuOptionsEU_SLPM"};
inline constexpr Control unitLitresPerHour{"mnuOptionsEU_SLPH"};
inline constexpr Control unitMillilitresPerMinute{"mnuOptionsEU_mLPM"};
inline constexpr Control unitMillilitresPerHour{"mnuOptionsEU_mLPH"};
inline constexpr Control unitCubicFeetPerHour{"mnuOptionsEU_SCFH"};
inline constexpr Control unitCubicFeetPerMinute{"mnuOptionsEU_SCFM"};
inline constexpr Control unitPoundsPerHour{"mnuOptionsEU_LBPH"};
inline constexpr Control unitPoundsPerMinute{"mnuOptionsEU_LBPM"};
inline constexpr Control unitUserDefined{"mnuOptionsEU_USER"};

// Options: K factors and gas table
inline constexpr Control kFactorsMenu{"mnuOptionsKFactor"};
inline constexpr Control kFactorDisable{"mnuOptionKFactorDisable"};
inline constexpr Control kFactorInternal{"mnuOptionsKFactorEnableI"};
inline constexpr Control kFactorUser{"mnuOptionsKFactorEnableU"};
inline constexpr Control gasTableMenu{"mnuOptionGT"};
// The objectNames cross the captions: Set is mnuOptionGTAssign, while Status, below, is
// mnuOptionGTSet. Look these items up by constant, not by the word in the string.
inline constexpr Control gasTableSet{"mnuOptionGTAssign"};
inline constexpr Control gasTableStatus{"mnuOptionGTSet"}; // caption "Status"

// Options: totalizer and its timer
inline constexpr Control totalizerMenu{"mnuOptionsTotal"};
inline constexpr Control totalizerRead{"mnuOptionsTotalRead"};
// totalizerEnable is mnuOptionsTotalStartNow and totalizerStopAtVolume is mnuOptionsTotalStopNow.
// The constant names and the strings differ here, so match on the string.
inline constexpr Control totalizerEnable{"mnuOptionsTotalStartNow"};
inline constexpr Control totalizerStartAtFlow{"mnuOptionsTotalStartFlow"};
inline constexpr Control totalizerStopAtVolume{"mnuOptionsTotalStopNow"};
inline constexpr Control totalizerDisable{"mnuOptionsTotalDisable"};
inline constexpr Control totalizerReset{"mnuOptionsTotalReset"};
inline constexpr Control timerMenu{"mnuOptionsTimer"};
inline constexpr Control timerRead{"mnuOptionsTimerRead"};
inline constexpr Control timerReset{"mnuOptionsTimerReset"};

// Options: alarms
inline constexpr Control flowAlarmMenu{"mnuOptionsAlarm"};
// The flow alarm's Read item is mnuAlarmRead, without the mnuOptions prefix of the items around
// it, while the temperature alarm's Read item below is named mnuOptTAlarmStatus.
inline constexpr Control flowAlarmRead{"mnuAlarmRead"};
inline constexpr Control flowAlarmStatus{"mnuOptionsAlarmStatus"};
inline constexpr Control flowAlarmEnable{"mnuOptionsAlarmEnable"};
inline constexpr Control flowAlarmDisable{"mnuOptionsAlarmDisable"};
inline constexpr Control flowAlarmHighLimit{"mnuAlarmHigh"};
inline constexpr Control flowAlarmLowLimit{"mnuAlarmLow"};
inline constexpr Control flowAlarmDelay{"mnuAlarmDelay"};
inline constexpr Control tempAlarmMenu{"mnuOptTAlarm"}; // needs the temperature/pressure option
inline constexpr Control tempAlarmRead{"mnuOptTAlarmStatus"};
inline constexpr Control tempAlarmEnable{"mnuOptTAlarmEnable"};
inline constexpr Control tempAlarmDisable{"mnuOptTAlarmDisable"};
inline constexpr Control pressAlarmMenu{"mnuOptPA"}; // needs the temperature/pressure option
inline constexpr Control pressAlarmRead{"mnuOptPARead"};
inline constexpr Control pressAlarmEnable{"mnuOptPAEnable"};
inline constexpr Control pressAlarmDisable{"mnuOptPADisable"};

// Options: relay actions, in action-code order 0-8
inline constexpr Control relay1Menu{"mnuOptionsRelay1"};
inline constexpr Control relay1Status{"mnuOptionsRelay1Status"};
// Counting from this item, the action codes run NoAction 0, Totalizer 1, AlarmHigh 2, AlarmLow 3,
// AlarmRange 4, TempHigh 5, TempLow 6, PressHigh 7, PressLow 8. The Status item above is outside
// that order.
inline constexpr Control relay1NoAction{"mnuOptionsRelay1NA"};
inline constexpr Control relay1Totalizer{"mnuOptionsRelay1Total"};
inline constexpr Control relay1AlarmHigh{"mnuOptionsRelay1AH"};
inline constexpr Control relay1AlarmLow{"mnuOptionsRelay1AL"};
inline constexpr Control relay1AlarmRange{"mnuOptionsRelay1AR"};
// Relay 1's temperature and pressure items drop the relay prefix (mnuAlarmTH and so on), while
// relay 2's carry a 2 (mnuAlarm2TH), so the two sets differ by that digit alone.
inline constexpr Control relay1TempHigh{"mnuAlarmTH"};
inline constexpr Control relay1TempLow{"mnuAlarmTL"};
inline constexpr Control relay1PressHigh{"mnuAlarmPH"};
inline constexpr Control relay1PressLow{"mnuAlarmPL"};
inline constexpr Control relay2Menu{"mnuOptionsRelay2"};
inline constexpr Control relay2Status{"mnuOptionsRelay2Status"};
// Relay 2 keeps the same action-code order as relay 1, so the same offset from NoAction selects
// the same action on either relay.
inline constexpr Control relay2NoAction{"mnuOptionsRelay2NA"};
inline constexpr Control relay2Totalizer{"mnuOptionsRelay2Total"};
inline constexpr Control relay2AlarmHigh{"mnuOptionsRelay2AH"};
inline constexpr Control relay2AlarmLow{"mnuOptionsRelay2AL"};
inline constexpr Control relay2AlarmRange{"mnuOptionsRelay2AR"};
inline constexpr Control relay2TempHigh{"mnuAlarm2TH"};
inline constexpr Control relay2TempLow{"mnuAlarm2TL"};
inline constexpr Control relay2PressHigh{"mnuAlarm2PH"};
inline constexpr Control relay2PressLow{"mnuAlarm2PL"};

// Monitoring
inline constexpr Control monitoringMenu{"mnuAuto"};
inline constexpr Control monitorSingle{"mnuAutoS"};
inline constexpr Control monitorMultiple{"mnuAutoM"}; // RS-485 only
inline constexpr Control startRecording{"mnuDRecStart"};
inline constexpr Control stopRecording{"mnuDRecStop"};
inline constexpr Control recordCsv{"mnuRecordCsv"}; // multi-device readings to a CSV file
inline constexpr Control stopCsv{"mnuStopCsv"};
inline constexpr Control openAlarmLog{"mnuOALF"};

// View: slots of the multiple-device monitor
inline constexpr Control viewMenu{"mnuView"};
// These correspond to the four-slot panel fraMulti and the eight-slot panel fraMulti8 of the
// multiple-device monitor.
inline constexpr Control fourDevices{"mnuVM4"};
inline constexpr Control eightDevices{"mnuVM8"};

// Query: service access through the back door
inline constexpr Control queryMenu{"mnuQuery"};
inline constexpr Control backDoorMenu{"mnuQueryBackDoor"};
inline constexpr Control backDoorOpen{"mnuQueryBackDoorOpen"};
inline constexpr Control backDoorClose{"mnuQueryBackDoorClose"};
inline constexpr Control memoryMenu{"mnuQueryMemory"};
// The Read and Write strings are spelled mnuQueryMamory..., unlike their menu mnuQueryMemory, and
// must stay so.
inline constexpr Control memoryRead{"mnuQueryMamoryRead"};
inline constexpr Control memoryWrite{"mnuQueryMamoryWrite"};
inline constexpr Control serviceReadMenu{"mnuQueryRead"};
// Here and below, the captions give the meaning, not the objectNames: AnalogO reads the
// temperature input and AnalogI reads its full scale.
inline constexpr Control readTempInput{"mnuQueryReadAnalogO"};     // caption "Temp.Input"
inline constexpr Control readTempFullScale{"mnuQueryReadAnalogI"}; // caption "Temp. PFS"
inline constexpr Control readSensorAverage{"mnuQueryReadSenAvarage"};
inline constexpr Control readSensorZero{"mnuQueryReadSensorZero"};
inline constexpr Control readSensorCompensated{"mnuQueryReadSensorComp"};
inline constexpr Control readSensorResistance{"mnuQueryReadValveOut"}; // caption "Sensor Resistance"
inline constexpr Control readPressureInput{"mnuQueryReadPressure"};
inline constexpr Control serviceWriteMenu{"mnuQueryWrite"};
inline constexpr Control writeZeroAdjust{"mnuQueryWriteZero"};
inline constexpr Control writeAnalogOut{"mnuQueryWriteAnalogOut"};
inline constexpr Control writeTempOut{"mnuQueryWriteValveOut"}; // caption "Temp. Out (2)"
inline constexpr Control writePressOut{"mnuQueryWritePressOut"};
inline constexpr Control writeFlowOutFullScale{"mnuQueryWriteFlowOutPFS"};
inline constexpr Control writeTempOutFullScale{"mnuQueryWriteTempOutPFS"};
inline constexpr Control writePressOutFullScale{"mnuQueryWritePressOutPFS"};
inline constexpr Control updateMenu{"mnuQueryUpdate"}; // the instrument's output updating
inline constexpr Control updateDisable{"mnuQueryUpdateDisable"};
inline constexpr Control updateEnable{"mnuQueryUpdateEnable"};

// Tools
inline constexpr Control toolsMenu{"mnuTools"};
inline constexpr Control calibrateMenu{"mnuToolsCalibrate"};
inline constexpr Control calibrateAnalog{"mnuToolsCalibrateAdcDac"};
inline constexpr Control calibrateGasTable{"mnuToolsCalibrateCL"}; // the linearization tool
inline constexpr Control setSpan{"mnuToolsSetSpan"};
inline constexpr Control editGasInfo{"mnuToolsEditGasInfo"};
inline constexpr Control eepromMenu{"mnuToolsEEPROM"};
inline constexpr Control eepromExport{"mnuToolsEEPROMExport"};
inline constexpr Control eepromImport{"mnuToolsEEPROMImport"};
inline constexpr Control zeroAdjust{"mnuToolsZeroAdj"};

// Help
inline constexpr Control helpMenu{"mnuHelp"};
// About is the only Help item, and helpMenu names the menu itself so that it can be toggled as
// one, like the others.
inline constexpr Control about{"mnuHelpA"};

} // namespace nxf::ui::main_menu
