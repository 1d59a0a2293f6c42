#include "commands/tool_entry_points.h"

namespace nxf {

namespace {

constexpr ToolEntry kEntries[] = {
    {"mnuToolsCalibrateAdcDac",
     "WARNING: This will open direct access \rto the ADC / DAC calibration process!\r"
     "Use Carefully, can cause unit to malfunction.\r    Do you want to Calibrate ADC / DAC?    "},
    {"mnuToolsCalibrateCL",
     "WARNING: You are going to change existing Gas Calibration Table!\r"
     "               Do you want to change Calibration Table?   "},
    {"mnuToolsEditGasInfo", "  Do you want to Edit Gas Table?  "},
    {"mnuToolsEEPROMExport", "  Do you want to Save Gas Table into the File?  "},
    {"mnuToolsEEPROMImport",
     "WARNING: Proceeding with this may cause loosing of the Calibration Data!\r"
     "   Do you want to Import EEPROM Table into the Unit?   "},
    {"mnuToolsZeroAdj",
     "WARNING: Make sure Unit is powered up at least 30 min.\r        Differential Pressure must be Zero.\r"
     "    Do you want to Readjust Zero?   "},
};

} // namespace

ToolEntryPoints::ToolEntryPoints(CommandRunner& runner) : runner_(runner) {}

std::span<const ToolEntry> ToolEntryPoints::entries() { return kEntries; }

bool ToolEntryPoints::confirmAndOpen(const ToolEntry& entry, const std::function<void()>& open)
{
    if (!runner_.askYesNo(QLatin1String(entry.question)))
        return false;
    open();
    return true;
}

QList<std::pair<QString, std::function<void()>>> ToolEntryPoints::menuHandlers(
    const QHash<QString, std::function<void()>>& openers)
{
    QList<std::pair<QString, std::function<void()>>> handlers;
    for (const ToolEntry& entry : kEntries) {
        const QString name = QLatin1String(entry.menu);
        const std::function<void()> open = openers.value(name);
        if (open)
            handlers.append({name, [this, &entry, open] { confirmAndOpen(entry, open); }});
    }
    return handlers;
}

} // namespace nxf
