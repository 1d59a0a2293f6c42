#pragma once
// The fixed lists of the device properties dialog and the totalizer unit it shows. Item index =
// the code stored in the device's records.

#include <QString>
#include <QStringList>

namespace nxf {

// cboGasTable: " 1" ... "10" for gas tables 0-9.
QStringList gasTableListItems();
// cboRelay1Ass (relay 1) and cboRelay2Ass (relay 2): relay assignment codes 0-8.
QStringList relayListItems(int relay);
// cboTimeBase: user unit time base 0-2; cboDensityYesNo: user unit density 0-1.
QStringList timeBaseListItems();
QStringList densityListItems();

// lblStopTotalEU: the totalizer unit the dialog shows for an engineering unit code (" USER" for
// the user unit); empty for a code outside 0-9.
QString dialogVolumeUnit(int engUnit);

} // namespace nxf
