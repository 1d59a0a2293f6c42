#pragma once
// The instrument's EEPROM variables, locations 0-136, read and written as text by "mr" / "mw".
// Locations 100-134 belong to the selected gas table: each of the ten tables has its own copy.
// The settings the command set changes live here too, so a setting changed by a command is read
// back by "mr" and one written by "mw" takes effect at once.

#include <QString>
#include <array>
#include <optional>

namespace nxf::sim {

namespace cell {
constexpr int Address = 0;
constexpr int Serial = 1;
constexpr int Firmware = 3;
constexpr int EngUnit = 5;
constexpr int FlowCondition = 6;
constexpr int Model = 7;
constexpr int GasTable = 8;
constexpr int KMode = 9;
constexpr int KIndex = 10;
constexpr int UserK = 11;
constexpr int UserUnitFactor = 12;
constexpr int UserUnitTimeBase = 13;
constexpr int UserUnitDensity = 14;
constexpr int TotalizerEnabled = 15;
constexpr int TotalizerStartFlow = 16;
constexpr int TotalizerStopVolume = 17;
constexpr int FlowAlarmEnabled = 18;
constexpr int FlowAlarmLow = 19;
constexpr int FlowAlarmHigh = 20;
constexpr int FlowAlarmDelay = 21;
constexpr int TempAlarmEnabled = 22;
constexpr int TempAlarmLow = 23;
constexpr int TempAlarmHigh = 24;
constexpr int SavedZero = 25;
constexpr int Adc1Span = 35;
constexpr int Adc1Offset = 36;
constexpr int Adc3Span = 37;
constexpr int Adc3Offset = 38;
constexpr int PressAlarmEnabled = 39;
constexpr int PressAlarmLow = 40;
constexpr int PressAlarmHigh = 41;
constexpr int Relay1 = 42;
constexpr int Relay2 = 43;
constexpr int TempRange = 47;
constexpr int PressRange = 48;
constexpr int GasName = 100;
constexpr int FullScale = 101;
constexpr int StdTemperatureF = 102;
constexpr int StdPressurePsi = 103;
constexpr int StdDensity = 104;
constexpr int CalibrationGas = 105;
constexpr int CalibrationDue = 109;
constexpr int TableFirst = 113; // zero point counts; fractions at the even locations after it
constexpr int TableLast = 134;
constexpr int Last = 136;
} // namespace cell

constexpr int kTablePoints = 11;
constexpr int kCellTextLimit = 30; // characters any cell holds, text or number

enum class CellKind { Text, Number, Integer, ReadOnly };

struct CellRule {
    CellKind kind;
    double min;
    double max;
};

enum class WriteResult { Ok, BadLocation, ReadOnly, BadValue };

class Memory {
public:
    explicit Memory(const QString& address);

    static bool exists(int location) { return location >= 0 && location <= cell::Last; }
    static CellRule rule(int location);
    // The descriptive texts (serial number, gas table description) that need no back door.
    static bool isDescriptive(int location);

    std::optional<QString> read(int location) const;
    // A write as "mw" makes it: checked against the cell's kind and range; trailing blanks dropped.
    WriteResult write(int location, const QString& value);

    // Internal access for the command set (no checks).
    const QString& text(int location) const;
    double number(int location) const;
    int integer(int location) const;
    void set(int location, const QString& value);
    void setNumber(int location, double value);

    int gasTable() const;

private:
    static bool isGasDependent(int location) { return location >= 100 && location <= 134; }
    QString& slot(int location);

    std::array<QString, cell::Last + 1> cells_;
    std::array<std::array<QString, 35>, 10> gasTables_;
};

} // namespace nxf::sim
