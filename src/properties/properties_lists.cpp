/*
 * Builds fresh string lists for the device properties dialog's fixed lists on each call, and maps
 * engineering unit codes to the totalizer unit text the dialog shows.
 */
#include "properties/properties_lists.h"

#include "registry/unit_codes.h"

namespace nxf {

QStringList gasTableListItems()
{
    QStringList items;
    // arg with field width 2 right-aligns the number, so table 1 gives " 1" and table 10 gives
    // "10", and every item has the same two characters.
    for (int table = 1; table <= 10; ++table)
        items << QStringLiteral("%1").arg(table, 2);
    return items;
}

// Only relay 1 gets the first list; any other value, 2 or not, gets the second.
QStringList relayListItems(int relay)
{
    // The second list's first captions are shorter; the rest are the same.
    if (relay == 1)
        return {QStringLiteral("No Assignment"), QStringLiteral("Totalizer    "), QStringLiteral("Alarm High   "),
                QStringLiteral("Alarm Low    "), QStringLiteral("Alarm Range  "), QStringLiteral("Temper. High "),
                QStringLiteral("Temper. Low  "), QStringLiteral("Pressure High"), QStringLiteral("Pressure Low ")};
    return {QStringLiteral("No Assignment"), QStringLiteral("Totalizer  "),   QStringLiteral("Alarm High "),
            QStringLiteral("Alarm Low  "),   QStringLiteral("Alarm Range"),   QStringLiteral("Temper. High "),
            QStringLiteral("Temper. Low  "), QStringLiteral("Pressure High"), QStringLiteral("Pressure Low ")};
}

QStringList timeBaseListItems()
{
    return {QStringLiteral("Seconds"), QStringLiteral("Minutes"), QStringLiteral("Hours  ")};
}

QStringList densityListItems() { return {QStringLiteral("No "), QStringLiteral("Yes")}; }

QString dialogVolumeUnit(int engUnit)
{
    // Code 9 is shown as " USER" here instead of what volumeUnitText gives; every other code goes
    // to volumeUnitText unchanged.
    if (engUnit == 9)
        return QStringLiteral(" USER");
    return volumeUnitText(engUnit);
}

} // namespace nxf
