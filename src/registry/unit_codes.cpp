/*
 * Maps engineering-unit codes and relay codes to their texts and back, with each code being its
 * row's index in a fixed table. Lookups by code go through engUnitAt or relayAt, which return null
 * outside the table, so the getters then return an empty QString or QChar. Reverse lookups scan
 * the table and return the first row that matches.
 */
#include "registry/unit_codes.h"

namespace nxf {

namespace {

struct EngUnitTexts {
    const char* reply;
    const char* listItem;
    const char* volume;
    const char* shown;
};

// Each row holds the reply text, a list item padded to six characters, a volume text with leading
// blanks, and the shown text.
constexpr EngUnitTexts engUnits[kEngUnitCodes] = {
    {"%", "%F.S. ", " %FS*sec.", "%F.S."},  {"L/min", "L/min ", "  L", "L/min"}, {"L/h", "L/h   ", "  L", "L/h"},
    {"mL/min", "mL/min", "  mL", "mL/min"}, {"mL/h", "mL/h  ", "  mL", "mL/h"},  {"CFH", "CFH   ", "  CF", "CFH"},
    {"CFM", "CFM   ", "  CF", "CFM"},       {"LBPH", "LBPH  ", "  LB", "LBPH"},  {"LBPM", "LBPM  ", "  LB", "LBPM"},
    {"UD", "USER  ", "  UD", "UD"},
};

// Flow per SLPM by unit code; 0 where the factor is not fixed.
constexpr double engUnitsPerSlpm[kEngUnitCodes] = {0.0,    1.0,      60.0,    1000.0,   60000.0,
                                                   2.1189, 0.035315, 0.13245, 0.022075, 0.0};

struct RelayTexts {
    char letter;
    const char* text;
};

// Letter and menu text per relay code; code 0 is 'N'.
constexpr RelayTexts relays[kRelayCodes] = {
    {'N', "No Action"},       {'T', "Totalizer > limit"},   {'H', "High Flow Alarm"},
    {'L', "Low Flow Alarm"},  {'R', "Range between H & L"}, {'A', "High Temperature"},
    {'B', "Low Temperature"}, {'C', "High Pressure"},       {'D', "Low Pressure"},
};

const EngUnitTexts* engUnitAt(int code) { return code >= 0 && code < kEngUnitCodes ? &engUnits[code] : nullptr; }

const RelayTexts* relayAt(int code) { return code >= 0 && code < kRelayCodes ? &relays[code] : nullptr; }

} // namespace

QString engUnitReplyText(int code)
{
    const EngUnitTexts* u = engUnitAt(code);
    return u ? QString::fromLatin1(u->reply) : QString();
}

// Exact, case-sensitive match: "l/min" gives nothing.
std::optional<qint16> engUnitFromReplyText(const QString& unitText)
{
    for (int code = 0; code < kEngUnitCodes; ++code)
        if (unitText == QLatin1String(engUnits[code].reply))
            return qint16(code);
    return std::nullopt;
}

QString engUnitListItem(int code)
{
    const EngUnitTexts* u = engUnitAt(code);
    return u ? QString::fromLatin1(u->listItem) : QString();
}

QStringList engUnitListItems()
{
    QStringList items;
    for (const EngUnitTexts& u : engUnits)
        items << QString::fromLatin1(u.listItem);
    return items;
}

QString volumeUnitText(int code)
{
    const EngUnitTexts* u = engUnitAt(code);
    return u ? QString::fromLatin1(u->volume) : QString();
}

QString engUnitText(int code)
{
    const EngUnitTexts* u = engUnitAt(code);
    return u ? QString::fromLatin1(u->shown) : QString();
}

std::optional<double> engUnitPerSlpm(int code)
{
    // Codes 0 and 9 hold 0.0 in the table, so they return nothing, the same as a code outside it.
    if (code < 0 || code >= kEngUnitCodes || engUnitsPerSlpm[code] == 0.0)
        return std::nullopt;
    return engUnitsPerSlpm[code];
}

QChar relayLetter(int code)
{
    const RelayTexts* r = relayAt(code);
    return r ? QChar::fromLatin1(r->letter) : QChar();
}

std::optional<qint16> relayCodeFromLetter(const QString& letter)
{
    // Only a one-character text can match; "HL" gives nothing.
    if (letter.size() != 1)
        return std::nullopt;
    for (int code = 0; code < kRelayCodes; ++code)
        if (letter[0] == QLatin1Char(relays[code].letter))
            return qint16(code);
    return std::nullopt;
}

QString relayText(int code)
{
    const RelayTexts* r = relayAt(code);
    return r ? QString::fromLatin1(r->text) : QString();
}

// Doubles each '&' so a Qt caption shows "Range between H & L" literally instead of taking '&' as
// a mnemonic marker.
QString relayCaption(int code) { return relayText(code).replace(QLatin1Char('&'), QLatin1String("&&")); }

} // namespace nxf
