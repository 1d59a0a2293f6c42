/*
 * Builds the handlers of the service menus: back-door open and close, EEPROM memory read and
 * write, update disable and enable, plus one handler for each row of the channel-read and
 * output-write tables. Channel reads are handed to ContinuousRead with the row's channel, prompt
 * and interval. Output writes ask for a value in an input box and send "write,<channel>,<value>".
 * Here the four back-door menus are enabled when the instrument confirms the back door open, and
 * disabled when it confirms it closed or at start.
 */
#include "commands/query_commands.h"

#include "common/number_text.h"
#include "controls/main_menu_controls.h"

namespace nxf {

namespace {

// Each row holds the menu item, the channel sent, the prompt shown with the readings and the
// seconds between requests; Sensor Average alone polls every 2 seconds.
constexpr ChannelRead kChannelReads[] = {
    {ui::main_menu::readTempInput, "1", "Temperature Input - ", 1},
    {ui::main_menu::readTempFullScale, "8", "Temperature PFS - ", 1},
    {ui::main_menu::readSensorAverage, "2", "Sensor Average - ", 2},
    {ui::main_menu::readSensorZero, "4", "Sensor Zero - ", 1},
    {ui::main_menu::readSensorCompensated, "7", "Sensor Compensated - ", 1},
    {ui::main_menu::readSensorResistance, "9", "Sensor Resistance - ", 1},
    {ui::main_menu::readPressureInput, "10", "Pressure Input - ", 1},
};

// "PressOut PFS" goes out on channel 5, the flow output's PFS channel: that is the channel the
// instruments are sent today, and no separate pressure PFS channel is known.
constexpr OutputWrite kOutputWrites[] = {
    {ui::main_menu::writeZeroAdjust, "0", "Write to the Sensor Zero DAC[0]",
     "Enter new value of the Sensor Zero in counts "},
    {ui::main_menu::writeAnalogOut, "1", "Write to the Analog Output DAC[1]",
     "Enter new value of the Analog Output in counts "},
    {ui::main_menu::writeTempOut, "2", "Write to the Temp. Output DAC[2]",
     "Enter new value of the Temperature Output in counts "},
    {ui::main_menu::writePressOut, "3", "Write to the Press. Output DAC[3]",
     "Enter new value of the Pressure Output in counts "},
    {ui::main_menu::writeFlowOutFullScale, "5", "Write to the Flow Output DAC[1]",
     "Enter new value of the Flow Output in PFS "},
    {ui::main_menu::writeTempOutFullScale, "6", "Write to the Temperature Output DAC[2]",
     "Enter new value of the Temp. Output in PFS "},
    {ui::main_menu::writePressOutFullScale, "5", "Write to the Pressure Output DAC[3]",
     "Enter new value of the Press. Output in PFS "},
};

const QString kBackDoorQuestion =
    QStringLiteral("WARNING: This will open direct access \rto the ADC / DAC and EEPROM Memory!\r"
                   "Use Carefully, can cause unit to malfunction.\r    Do you want to Open Back Door?    ");

} // namespace

QueryCommands::QueryCommands(CommandRunner& runner, ViewState& view, ContinuousRead& reader)
    : runner_(runner), view_(view), reader_(reader)
{}

std::span<const ChannelRead> QueryCommands::channelReads() { return kChannelReads; }
std::span<const OutputWrite> QueryCommands::outputWrites() { return kOutputWrites; }

const ControlList& QueryCommands::backDoorMenus()
{
    // A function-local static, built once on first use and shared by every call.
    static const ControlList names{ui::main_menu::serviceWriteMenu, ui::main_menu::memoryMenu,
                                   ui::main_menu::updateMenu, ui::main_menu::serviceReadMenu};
    return names;
}

void QueryCommands::setBackDoorMenus(bool enabled)
{
    for (const Control& name : backDoorMenus())
        view_.setEnabled(name, enabled);
}

// At start the back door counts as closed, so its menus are disabled.
void QueryCommands::showStartState() { setBackDoorMenus(false); }

void QueryCommands::openBackDoor()
{
    // Declining the warning sends nothing.
    if (!runner_.askYesNo(kBackDoorQuestion))
        return;
    // Only this exact reply enables the menus; any other reply, or none, leaves them as they were.
    if (runner_.confirmed(backDoorOpenCommand) == QLatin1String("BackDoorEnabled: Y"))
        setBackDoorMenus(true);
}

void QueryCommands::closeBackDoor()
{
    // The menus stay enabled unless the instrument confirms the close with exactly this reply.
    if (runner_.confirmed(backDoorCloseCommand) == QLatin1String("BackDoorEnabled: N"))
        setBackDoorMenus(false);
}

void QueryCommands::readMemory()
{
    const std::optional<QString> index =
        runner_.askInput(QStringLiteral("Enter the index of the variable in the EEPROM memory (0-136):"),
                         QStringLiteral("Reading of the EEPROM Memory"));
    // Cancel sends nothing; otherwise the answer goes out after "mr," as typed, so an index of 12
    // sends "mr,12".
    if (index)
        runner_.fireAndForget(QStringLiteral("mr,") + *index, true);
}

void QueryCommands::writeMemory()
{
    const std::optional<QString> indexAndValue = runner_.askInput(
        QStringLiteral("Enter the index of the variable in the EEPROM memory (0-136) and new value of the "
                       "variable (use comma as delimiter):"),
        QStringLiteral("Writing to the EEPROM Memory"));
    // The index and value travel as one typed text, so "12,300" sends "mw,12,300".
    if (indexAndValue)
        runner_.fireAndForget(QStringLiteral("mw,") + *indexAndValue, true);
}

void QueryCommands::readChannel(const ChannelRead& read)
{
    reader_.run(QLatin1String(read.channel), QLatin1String(read.prompt), read.intervalSeconds);
}

QString QueryCommands::rangeHint(const QString& channel)
{
    // Channels 5 and above take a full-scale fraction and lower ones take counts: "6" gives
    // "(0-1.00): " and "3" gives "(0-4095): ".
    return value(channel) >= 5 ? QStringLiteral("(0-1.00): ") : QStringLiteral("(0-4095): ");
}

void QueryCommands::writeOutput(const OutputWrite& write)
{
    // The port is checked before the box opens, so a closed port asks nothing.
    if (!runner_.portCheck())
        return;
    const QString channel = QLatin1String(write.channel);
    const std::optional<QString> answer =
        runner_.askInput(QLatin1String(write.promptStem) + rangeHint(channel), QLatin1String(write.title));
    if (answer)
        runner_.fireAndForget(QStringLiteral("write,") + channel + QLatin1Char(',') + *answer);
}

void QueryCommands::disableUpdate() { runner_.fireAndForget(QStringLiteral("write,4,d"), true); }

void QueryCommands::enableUpdate() { runner_.fireAndForget(QStringLiteral("write,4,n"), true); }

MenuHandlers QueryCommands::menuHandlers()
{
    MenuHandlers handlers{
        {ui::main_menu::backDoorOpen, [this] { openBackDoor(); }},
        {ui::main_menu::backDoorClose, [this] { closeBackDoor(); }},
        {ui::main_menu::memoryRead, [this] { readMemory(); }},
        {ui::main_menu::memoryWrite, [this] { writeMemory(); }},
        {ui::main_menu::updateDisable, [this] { disableUpdate(); }},
        {ui::main_menu::updateEnable, [this] { enableUpdate(); }},
    };
    // The lambdas hold references to rows of namespace-scope tables, which exist for the program's
    // whole run.
    for (const ChannelRead& read : kChannelReads)
        handlers.append({read.menu, [this, &read] { readChannel(read); }});
    for (const OutputWrite& write : kOutputWrites)
        handlers.append({write.menu, [this, &write] { writeOutput(write); }});
    return handlers;
}

} // namespace nxf
