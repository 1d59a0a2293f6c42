/*
 * Looks up the ten engineering units by code or by case-insensitive text, and maps the user unit's
 * time-base code (0, 1, anything else) to a flow multiplier and a letter, and a letter back to its
 * code.
 */
#include "sim/units.h"

#include <array>

namespace nxf::sim {

namespace {

// Indexed by unit code, so the position of each row is its code: row 2 is "L/h", whose 60.0 means
// 1 SLPM reads as 60 L/h.
const std::array<EngUnit, kUnitCount> kUnits{{
    {"%", 0.0, 0.0},
    {"L/min", 1.0, 1.0},
    {"L/h", 60.0, 1.0},
    {"mL/min", 1000.0, 1000.0},
    {"mL/h", 60000.0, 1000.0},
    {"CFH", 2.1189, 0.035315},
    {"CFM", 0.035315, 0.035315},
    {"LBPH", 0.13245, 0.022075},
    {"LBPM", 0.022075, 0.022075},
    {"UD", 0.0, 0.0},
}};

} // namespace

// `at` throws std::out_of_range for a code outside 0..9; a negative code becomes a huge index and
// throws too.
const EngUnit& engUnit(int code) { return kUnits.at(std::size_t(code)); }

std::optional<int> unitCodeOf(const QString& text)
{
    for (int code = 0; code < kUnitCount; ++code) {
        // Linear scan in code order, so "ml/MIN" returns 3.
        if (text.compare(QLatin1String(kUnits[std::size_t(code)].text), Qt::CaseInsensitive) == 0)
            return code;
    }
    return std::nullopt;
}

// Code 0 gives 1/60, code 1 gives 1, and every other code, including invalid ones, gives 60.
double timeBaseMultiplier(int timeBase)
{
    switch (timeBase) {
    case 0:
        return 1.0 / 60.0;
    case 1:
        return 1.0;
    default:
        return 60.0;
    }
}

// As with the multiplier, any code other than 0 or 1 gives 'H'.
QChar timeBaseLetter(int timeBase) { return timeBase == 0 ? u'S' : timeBase == 1 ? u'M' : u'H'; }

std::optional<int> timeBaseOf(const QString& letter)
{
    // Spaces are trimmed and case is ignored, so " s " gives 0; any other text gives nothing.
    const QString l = letter.trimmed().toUpper();
    if (l == u"S")
        return 0;
    if (l == u"M")
        return 1;
    if (l == u"H")
        return 2;
    return std::nullopt;
}

} // namespace nxf::sim
