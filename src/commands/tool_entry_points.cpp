/*
 * Pairs each tool menu item with the yes/no question asked before that tool opens. menuHandlers
 * builds handlers only for items that have an opener, and each handler opens its tool only after
 * the user answers yes through the runner.
 */
#include "commands/tool_entry_points.h"
#include "controls/main_menu_controls.h"
#include "registry/back_door.h"

namespace nxf {

namespace {

// A static array, so a handler can keep a reference to its entry for as long as the program runs.
const ToolEntry kEntries[] = {
    {ui::main_menu::calibrateAnalog,
     "WARNING: This will open direct access \rto the ADC / DAC calibration process!\r"
     "Use Carefully, can cause unit to malfunction.\r    Do you want to Calibrate ADC / DAC?    "},
    {ui::main_menu::calibrateGasTable, "WARNING: You are going to change existing Gas Calibration Table!\r"
                                       "               Do you want to change Calibration Table?   "},
    {ui::main_menu::editGasInfo, "  Do you want to Edit Gas Table?  "},
    {ui::main_menu::eepromExport, "  Do you want to Save Gas Table into the File?  "},
    // Its writes from location 2 on are refused while the back door is closed.
    {ui::main_menu::eepromImport,
     QStringLiteral("WARNING: Proceeding with this may cause loosing of the Calibration Data!\r"
                    "The instrument's back door must be open (%1).\r"
                    "   Do you want to Import EEPROM Table into the Unit?   ")
         .arg(kBackDoorOpenMenuPath)},
    {ui::main_menu::zeroAdjust,
     "WARNING: Make sure Unit is powered up at least 30 min.\r        Differential Pressure must be Zero.\r"
     "    Do you want to Readjust Zero?   "},
};

} // namespace

ToolEntryPoints::ToolEntryPoints(CommandRunner& runner) : runner_(runner) {}

std::span<const ToolEntry> ToolEntryPoints::entries() { return kEntries; }

bool ToolEntryPoints::confirmAndOpen(const ToolEntry& entry, const std::function<void()>& open)
{
    // A "no" answer returns false without calling open.
    if (!runner_.askYesNo(entry.question))
        return false;
    open();
    return true;
}

MenuHandlers ToolEntryPoints::menuHandlers(const QHash<Control, std::function<void()>>& openers)
{
    MenuHandlers handlers;
    for (const ToolEntry& entry : kEntries) {
        const Control name = entry.menu;
        // QHash::value gives an empty std::function for a name with no opener, and the check below
        // then leaves that item without a handler.
        const std::function<void()> open = openers.value(name);
        if (open)
            handlers.append({name, [this, &entry, open] { confirmAndOpen(entry, open); }});
    }
    return handlers;
}

} // namespace nxf
