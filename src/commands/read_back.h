#pragma once
// How the answer to each settings query is taken: the reply form it must have, what it changes in
// the device's run-time state and the registry's unit labels, and which info panel labels and
// status panels it rewrites. A reply of the wrong form (or an empty one) changes nothing, so
// earlier values stay. Reply characters are counted from 1. QtCore only; no exchange here.

#include "registry/device_table.h"

#include <QString>

namespace nxf {

class ViewState;

// Where a reply's effects go: the addressed device's state, the registry's unit labels and the
// window's controls by name. The labels always show the device just read, which is the current one.
struct ReadBackTarget {
    DeviceState& state;
    QString& unitLabel;
    QString& volumeUnitLabel;
    ViewState& view;
};

// Takes a reply; true when it had the expected form and was applied.
using ReplyTaker = bool (*)(const QString& reply, ReadBackTarget& target);

// One settings query: its command (unframed) and how its reply is taken.
struct ReadBack {
    const char* command;
    ReplyTaker take;
};

bool takeFullScale(const QString& reply, ReadBackTarget& t);          // "e": any text
bool takeEngUnit(const QString& reply, ReadBackTarget& t);            // "u,s": "U" + unit text
bool takeGasTable(const QString& reply, ReadBackTarget& t);           // "g,s": "GS" + digit + "," + name
bool takeFlowCondition(const QString& reply, ReadBackTarget& t);      // "FC,S": "FC," + STD/ACTUAL
bool takeKFactor(const QString& reply, ReadBackTarget& t);            // "K,S": "KI=...", "KU=...", "KD"
bool takeTotalizerSettings(const QString& reply, ReadBackTarget& t);  // "T,S": "TS:" + mode,start,stop
bool takeFlowAlarmSettings(const QString& reply, ReadBackTarget& t);  // "A,S": "AS:" + mode,low,high,delay
bool takeTempAlarmSettings(const QString& reply, ReadBackTarget& t);  // "TA,S": "TAS:" + mode,low,high
bool takePressAlarmSettings(const QString& reply, ReadBackTarget& t); // "PA,S": "PAS:" + mode,low,high
bool takeRelay1Status(const QString& reply, ReadBackTarget& t);       // "r,1,s": letter from char 3
bool takeRelay2Status(const QString& reply, ReadBackTarget& t);       // "r,2,s"
bool takeTotalizer(const QString& reply, ReadBackTarget& t);          // "t,r": any text
bool takeFlowAlarmStatus(const QString& reply, ReadBackTarget& t);    // "a,r": exactly N, H or L

inline constexpr ReadBack kReadFullScale{"e", takeFullScale};
inline constexpr ReadBack kReadEngUnit{"u,s", takeEngUnit};
inline constexpr ReadBack kReadGasTable{"g,s", takeGasTable};
inline constexpr ReadBack kReadFlowCondition{"FC,S", takeFlowCondition};
inline constexpr ReadBack kReadKFactor{"K,S", takeKFactor};
inline constexpr ReadBack kReadTotalizerSettings{"T,S", takeTotalizerSettings};
inline constexpr ReadBack kReadFlowAlarmSettings{"A,S", takeFlowAlarmSettings};
inline constexpr ReadBack kReadTempAlarmSettings{"TA,S", takeTempAlarmSettings};
inline constexpr ReadBack kReadPressAlarmSettings{"PA,S", takePressAlarmSettings};
inline constexpr ReadBack kReadRelay1Status{"r,1,s", takeRelay1Status};
inline constexpr ReadBack kReadRelay2Status{"r,2,s", takeRelay2Status};
inline constexpr ReadBack kReadTotalizer{"t,r", takeTotalizer};
inline constexpr ReadBack kReadFlowAlarmStatus{"a,r", takeFlowAlarmStatus};

// The temperature/pressure probe: "tr" answers a reading when the option is installed and
// "Error#3" when it is not.
inline constexpr char kProbeCommand[] = "tr";
inline constexpr char kOptionMissingReply[] = "Error#3";
// The option's state, its label, the main_window::tempPressPanel panel and the frame of the
// temperature and pressure alarm labels, which is shown exactly when the option is installed.
void showTempPressOption(bool installed, ReadBackTarget& t);

} // namespace nxf
