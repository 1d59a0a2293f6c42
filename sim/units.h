#pragma once
// The ten engineering units an instrument reports flow in, and how each converts from standard
// litres per minute.

#include <QString>
#include <optional>

namespace nxf::sim {

constexpr int kUnitPercent = 0;
constexpr int kUnitUser = 9;
constexpr int kUnitCount = 10;

struct EngUnit {
    const char* text;         // as in "u,<text>" and in the "U<text>" reply
    double perSlpm;           // flow in this unit for 1 SLPM (unused for % and user units)
    double volumePerStdLitre; // totalizer volume for 1 standard litre (unused for % and user)
};

const EngUnit& engUnit(int code);
// The unit code for a unit text, letter case ignored.
std::optional<int> unitCodeOf(const QString& text);

// Time base of the user-defined unit: flow per second, minute or hour.
double timeBaseMultiplier(int timeBase);
QChar timeBaseLetter(int timeBase);
std::optional<int> timeBaseOf(const QString& letter);

} // namespace nxf::sim
