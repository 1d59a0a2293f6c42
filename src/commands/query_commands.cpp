#include "commands/query_commands.h"

#include "common/number_text.h"

namespace nxf {

namespace {

constexpr ChannelRead kChannelReads[] = {
    {"mnuQueryReadAnalogO", "1", "Temperature Input - ", 1},
    {"mnuQueryReadAnalogI", "8", "Temperature PFS - ", 1},
    {"mnuQueryReadSenAvarage", "2", "Sensor Average - ", 2},
    {"mnuQueryReadSensorZero", "4", "Sensor Zero - ", 1},
    {"mnuQueryReadSensorComp", "7", "Sensor Compensated - ", 1},
    {"mnuQueryReadValveOut", "9", "Sensor Resistance - ", 1},
    {"mnuQueryReadPressure", "10", "Pressure Input - ", 1},
};

// "PressOut PFS" goes out on channel 5, the flow output's PFS channel: that is the channel the
// instruments are sent today, and no separate pressure PFS channel is known.
constexpr OutputWrite kOutputWrites[] = {
    {"mnuQueryWriteZero", "0", "Write to the Sensor Zero DAC[0]", "Enter new value of the Sensor Zero in counts "},
    {"mnuQueryWriteAnalogOut", "1", "Write to the Analog Output DAC[1]", "Enter new value of the Analog Output in counts "},
    {"mnuQueryWriteValveOut", "2", "Write to the Temp. Output DAC[2]", "Enter new value of the Temperature Output in counts "},
    {"mnuQueryWritePressOut", "3", "Write to the Press. Output DAC[3]", "Enter new value of the Pressure Output in counts "},
    {"mnuQueryWriteFlowOutPFS", "5", "Write to the Flow Output DAC[1]", "Enter new value of the Flow Output in PFS "},
    {"mnuQueryWriteTempOutPFS", "6", "Write to the Temperature Output DAC[2]", "Enter new value of the Temp. Output in PFS "},
    {"mnuQueryWritePressOutPFS", "5", "Write to the Pressure Output DAC[3]", "Enter new value of the Press. Output in PFS "},
};

const QString kBackDoorQuestion = QStringLiteral(
    "WARNING: This will open direct access \rto the ADC / DAC and EEPROM Memory!\r"
    "Use Carefully, can cause unit to malfunction.\r    Do you want to Open Back Door?    ");

} // namespace

QueryCommands::QueryCommands(CommandRunner& runner, ViewState& view, ContinuousRead& reader)
    : runner_(runner), view_(view), reader_(reader)
{
}

std::span<const ChannelRead> QueryCommands::channelReads() { return kChannelReads; }
std::span<const OutputWrite> QueryCommands::outputWrites() { return kOutputWrites; }

const QStringList& QueryCommands::backDoorMenus()
{
    static const QStringList names{QStringLiteral("mnuQueryWrite"), QStringLiteral("mnuQueryMemory"),
                                   QStringLiteral("mnuQueryUpdate"), QStringLiteral("mnuQueryRead")};
    return names;
}

void QueryCommands::setBackDoorMenus(bool enabled)
{
    for (const QString& name : backDoorMenus())
        view_.setEnabled(name, enabled);
}

void QueryCommands::showStartState() { setBackDoorMenus(false); }

void QueryCommands::openBackDoor()
{
    if (!runner_.askYesNo(kBackDoorQuestion))
        return;
    if (runner_.confirmed(backDoorOpenCommand) == QLatin1String("BackDoorEnabled: Y"))
        setBackDoorMenus(true);
}

void QueryCommands::closeBackDoor()
{
    if (runner_.confirmed(backDoorCloseCommand) == QLatin1String("BackDoorEnabled: N"))
        setBackDoorMenus(false);
}

void QueryCommands::readMemory()
{
    const std::optional<QString> index = runner_.askInput(
        QStringLiteral("Enter the index of the variable in the EEPROM memory (0-136):"),
        QStringLiteral("Reading of the EEPROM Memory"));
    if (index)
        runner_.fireAndForget(QStringLiteral("mr,") + *index, true);
}

void QueryCommands::writeMemory()
{
    const std::optional<QString> indexAndValue = runner_.askInput(
        QStringLiteral("Enter the index of the variable in the EEPROM memory (0-136) and new value of the "
                       "variable (use comma as delimiter):"),
        QStringLiteral("Writing to the EEPROM Memory"));
    if (indexAndValue)
        runner_.fireAndForget(QStringLiteral("mw,") + *indexAndValue, true);
}

void QueryCommands::readChannel(const ChannelRead& read)
{
    reader_.run(QLatin1String(read.channel), QLatin1String(read.prompt), read.intervalSeconds);
}

QString QueryCommands::rangeHint(const QString& channel)
{
    return value(channel) >= 5 ? QStringLiteral("(0-1.00): ") : QStringLiteral("(0-4095): ");
}

void QueryCommands::writeOutput(const OutputWrite& write)
{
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

QList<std::pair<QString, std::function<void()>>> QueryCommands::menuHandlers()
{
    QList<std::pair<QString, std::function<void()>>> handlers{
        {QStringLiteral("mnuQueryBackDoorOpen"), [this] { openBackDoor(); }},
        {QStringLiteral("mnuQueryBackDoorClose"), [this] { closeBackDoor(); }},
        {QStringLiteral("mnuQueryMamoryRead"), [this] { readMemory(); }},
        {QStringLiteral("mnuQueryMamoryWrite"), [this] { writeMemory(); }},
        {QStringLiteral("mnuQueryUpdateDisable"), [this] { disableUpdate(); }},
        {QStringLiteral("mnuQueryUpdateEnable"), [this] { enableUpdate(); }},
    };
    for (const ChannelRead& read : kChannelReads)
        handlers.append({QLatin1String(read.menu), [this, &read] { readChannel(read); }});
    for (const OutputWrite& write : kOutputWrites)
        handlers.append({QLatin1String(write.menu), [this, &write] { writeOutput(write); }});
    return handlers;
}

} // namespace nxf
