#pragma once
// The fixed lists of the device properties dialog and the totalizer unit it shows. Item index =
// the code stored in the device's records.

#include <QString>
#include <QStringList>

namespace nxf {

// device_properties::gasTableList: " 1" ... "10" for gas tables 0-9.
QStringList gasTableListItems();
// device_properties::relay1Action (relay 1) and device_properties::relay2Action (relay 2): relay
// assignment codes 0-8.
QStringList relayListItems(int relay);
// device_properties::userUnitTimeBase: user unit time base 0-2; device_properties::userUnitDensity:
// user unit density 0-1.
QStringList timeBaseListItems();
QStringList densityListItems();

// device_properties::totalizerStopUnit: the totalizer unit the dialog shows for an engineering unit
// code (" USER" for the user unit); empty for a code outside 0-9.
QString dialogVolumeUnit(int engUnit);

} // namespace nxf
