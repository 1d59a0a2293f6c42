#pragma once
// Each item of the Tools menu and the dialog it opens once its question is answered Yes.

#include "controls/analog_calibration_controls.h"
#include "controls/eeprom_controls.h"
#include "controls/gas_table_controls.h"
#include "controls/linearization_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/span_controls.h"
#include "controls/zero_adjust_controls.h"

namespace nxf::test {

struct MenuWindow {
    Control item;   // the menu item
    Control window; // the dialog it opens
};

inline constexpr MenuWindow kToolWindows[] = {
    {ui::main_menu::calibrateAnalog, ui::analog_calibration::window},
    {ui::main_menu::calibrateGasTable, ui::linearization::window},
    {ui::main_menu::setSpan, ui::span::adjustWindow},
    {ui::main_menu::editGasInfo, ui::gas_table::window},
    {ui::main_menu::eepromExport, ui::eeprom::exportWindow},
    {ui::main_menu::eepromImport, ui::eeprom::importWindow},
    {ui::main_menu::zeroAdjust, ui::zero_adjust::window},
};

} // namespace nxf::test
