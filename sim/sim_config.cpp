/*
 * Turns the command line into a SimConfig, then the config into a populated Bus. parseSimArguments
 * declares every option, parses, then checks and converts the values group by group, stopping at
 * the first problem with a message in *error and nullopt. Every number passes through
 * Numbers::get, which gives a fallback when an option is absent and a range check when it is set.
 * buildBus makes one instrument per address, each with its own seed, then replays the presets on
 * them, failing the whole build if a preset is answered with an error or matches no instrument.
 */
#include "sim/sim_config.h"

#include <QRandomGenerator>

namespace nxf::sim {

namespace {

// Holds the parser and the error pointer so each numeric option is one call; *error is written
// only on a bad value.
struct Numbers {
    const QCommandLineParser& parser;
    QString* error;

    // The option's whole-number value within [min, max]; `fallback` when the option is absent.
    std::optional<qint64> get(const QString& name, qint64 fallback, qint64 min, qint64 max) const
    {
        // The fallback is not range-checked: return-after-ms falls back to -1 below its minimum of
        // 0, and the counters fall back to 0 below their minimum of 1, so these values only arise
        // from leaving the option out.
        if (!parser.isSet(name))
            return fallback;
        bool ok = false;
        const qint64 v = parser.value(name).toLongLong(&ok);
        // Bounds are inclusive; "12abc", "1.5" or an empty value fail toLongLong and get the same
        // message as an out-of-range number.
        if (!ok || v < min || v > max) {
            *error = QStringLiteral("--%1 takes a whole number from %2 to %3").arg(name).arg(min).arg(max);
            return std::nullopt;
        }
        return v;
    }
};

// Flattens repeats and commas: --silent 0a,0B --silent 0C gives 0A, 0B, 0C; empty pieces as in
// "0A,,0B" are skipped and blanks trimmed.
QStringList listValues(const QStringList& values)
{
    QStringList out;
    for (const QString& v : values) {
        for (const QString& part : v.split(u',', Qt::SkipEmptyParts))
            out << part.trimmed().toUpper();
    }
    return out;
}

bool checkAddresses(const QStringList& addresses, QString* error)
{
    // The size is checked first, so a list that is too long fails before any address is looked at.
    if (addresses.size() > Bus::kMaxInstruments) {
        *error = QStringLiteral("--rs485 takes at most %1 addresses").arg(Bus::kMaxInstruments);
        return false;
    }
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QString& a = addresses[i];
        // 00 is refused because buildBus gives it to the single RS-232 instrument; everything else
        // is up to isBusAddress.
        if (!isBusAddress(a) || a == u"00") {
            *error = QStringLiteral("--rs485: \"%1\" is not an instrument address (two hex digits, not 00)").arg(a);
            return false;
        }
        // indexOf returns the first occurrence, so a repeat has a different index: 0A,0B,0A fails
        // at i = 2, and 0a,0A too, since listValues upper-cases both.
        if (addresses.indexOf(a) != i) {
            *error = QStringLiteral("--rs485: address %1 is given twice").arg(a);
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<SimConfig> parseSimArguments(QCommandLineParser& parser, const QStringList& arguments, QString* error)
{
    parser.setApplicationDescription(
        QStringLiteral("Simulated NXF mass-flow instruments on a pseudo terminal. Prints one line\n"
                       "\"nxf-sim: serving on <pty>\" when it is ready and serves until SIGINT or SIGTERM.\n"
                       "SIGUSR1 unplugs the line (the pty closes and its link goes; \"nxf-sim: line gone\");\n"
                       "with --return-after-ms a new pty comes back at the same link and the serving line\n"
                       "is printed again. Command reference: sim/COMMANDS.md."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("link"),
         QStringLiteral("Create a symbolic link to the pty at <path> (a stale link is replaced)."),
         QStringLiteral("path")},
        {QStringLiteral("rs485"),
         QStringLiteral("RS-485 bus with instruments at these addresses, e.g. 0A,0B "
                        "(up to 64). Without it: one RS-232 instrument."),
         QStringLiteral("addresses")},
        {QStringLiteral("baud"),
         QStringLiteral("Time the line as <n> baud would (10 bits a byte): a command counts "
                        "as arrived when its last byte would have, and the reply leaves at "
                        "that rate."),
         QStringLiteral("n")},
        {QStringLiteral("no-temp-pressure"),
         QStringLiteral("No temperature/pressure option: its commands answer Error#3.")},
        {QStringLiteral("no-temp-pressure-at"),
         QStringLiteral("RS-485: the instrument at <address> has no temperature/pressure "
                        "option (may repeat)."),
         QStringLiteral("address")},
        {QStringLiteral("preset"),
         QStringLiteral("Give [<address>:]<command> to the instrument(s) before serving, "
                        "as an operator setting them up would (may repeat), e.g. "
                        "0B:u,mL/min or 0B:a,e. A command answered with an error stops "
                        "the simulator."),
         QStringLiteral("[address:]command")},
        {QStringLiteral("silent"),
         QStringLiteral("The instrument at <address> never answers (may repeat). "
                        "RS-232: any value silences the one instrument."),
         QStringLiteral("address")},
        {QStringLiteral("slow-ms"), QStringLiteral("Delay every reply by <n> ms."), QStringLiteral("n")},
        {QStringLiteral("split"), QStringLiteral("Send each reply in chunks of at most <n> bytes, 20 ms apart."),
         QStringLiteral("n")},
        {QStringLiteral("noise"), QStringLiteral("Precede every <n>th reply with the garbage line \"#~#~#\" CR LF."),
         QStringLiteral("n")},
        {QStringLiteral("garbage-bytes"),
         QStringLiteral("Precede every <n>th reply with 1-8 random bytes that hold "
                        "no line feed, so they run into the reply's line."),
         QStringLiteral("n")},
        {QStringLiteral("wrong-address"),
         QStringLiteral("RS-485: every <n>th reply carries another instrument's "
                        "address (the next one on the bus)."),
         QStringLiteral("n")},
        {QStringLiteral("stale"),
         QStringLiteral("The instrument at <address> answers late, past the terminal's "
                        "reply time-out (may repeat). RS-232: any value."),
         QStringLiteral("address")},
        {QStringLiteral("stale-every"), QStringLiteral("Every <n>th reply answers late."), QStringLiteral("n")},
        {QStringLiteral("stale-ms"), QStringLiteral("How late a late reply comes, in ms (default 2500)."),
         QStringLiteral("n")},
        {QStringLiteral("reply"),
         QStringLiteral("Answer [<address>:]<command> with <text> instead (may repeat); "
                        "\\xHH in the text is any byte, \\\\ a backslash. "
                        "E.g. 0A:f=<b>5</b> or TR=22\\x00.0 C."),
         QStringLiteral("[address:]command=text")},
        {QStringLiteral("mute"), QStringLiteral("Never answer [<address>:]<command> (may repeat), e.g. 0B:TR."),
         QStringLiteral("[address:]command")},
        {QStringLiteral("impostor"),
         QStringLiteral("RS-485: the instrument at <address> also answers every command "
                        "on the line under the asked address (may repeat)."),
         QStringLiteral("address")},
        {QStringLiteral("vanish-after"), QStringLiteral("Unplug the line once <n> commands have been served."),
         QStringLiteral("n")},
        {QStringLiteral("return-after-ms"),
         QStringLiteral("After an unplug, plug a new pty in at the same link "
                        "<n> ms later."),
         QStringLiteral("n")},
        {QStringLiteral("prompt"), QStringLiteral("RS-232: precede every reply with \">\".")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the reading noise, drift and random bytes (repeatable runs)."),
         QStringLiteral("n")},
        {QStringLiteral("no-noise"), QStringLiteral("Readings without noise or drift: steady values.")},
        {QStringLiteral("flow"), QStringLiteral("True flow through the instruments in % of full scale (default 50)."),
         QStringLiteral("percent")},
        {QStringLiteral("control-stdin"), QStringLiteral("Read process changes from standard input, one a line: "
                                                         "[<address>] flow|temperature|pressure <value>.")},
        {QStringLiteral("zero-fails"), QStringLiteral("Auto zero ends with Error#6 instead of ZD.")},
        {QStringLiteral("back-door-open"), QStringLiteral("Instruments start with the back door open.")},
    });
    // parse, unlike process, hands an unknown option or missing value back as text instead of
    // ending the program.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return std::nullopt;
    }

    SimConfig config;
    config.presence.linkPath = parser.value(QStringLiteral("link"));
    config.addresses = listValues(parser.values(QStringLiteral("rs485")));
    // Needed beside checkAddresses, where an empty list passes: --rs485 "," is set yet yields no
    // addresses.
    if (parser.isSet(QStringLiteral("rs485")) && config.addresses.isEmpty()) {
        *error = QStringLiteral("--rs485 needs at least one address");
        return std::nullopt;
    }
    if (!checkAddresses(config.addresses, error))
        return std::nullopt;
    config.bus.wiring = parser.isSet(QStringLiteral("rs485")) ? Wiring::Rs485 : Wiring::Rs232;
    // wrong-address and impostor work between bus addresses, so both are refused without --rs485.
    for (const char* option : {"wrong-address", "impostor"}) {
        if (config.bus.wiring == Wiring::Rs232 && parser.isSet(QLatin1String(option))) {
            *error = QStringLiteral("--%1 needs --rs485").arg(QLatin1String(option));
            return std::nullopt;
        }
    }
    config.bus.silent = listValues(parser.values(QStringLiteral("silent")));
    config.bus.prompt = parser.isSet(QStringLiteral("prompt"));

    const Numbers numbers{parser, error};
    // Every number is read before any is checked, so a later bad option overwrites an earlier
    // message: a bad --baud and a bad --seed report only --seed.
    const auto baud = numbers.get(QStringLiteral("baud"), 0, 50, 4'000'000);
    const auto slow = numbers.get(QStringLiteral("slow-ms"), 0, 0, 600'000);
    const auto split = numbers.get(QStringLiteral("split"), 0, 1, 1'000'000);
    const auto garbageLine = numbers.get(QStringLiteral("noise"), 0, 1, 1'000'000);
    const auto garbageBytes = numbers.get(QStringLiteral("garbage-bytes"), 0, 1, 1'000'000);
    const auto wrongAddress = numbers.get(QStringLiteral("wrong-address"), 0, 1, 1'000'000);
    const auto staleEvery = numbers.get(QStringLiteral("stale-every"), 0, 1, 1'000'000);
    const auto staleMs = numbers.get(QStringLiteral("stale-ms"), 2500, 1, 600'000);
    const auto vanishAfter = numbers.get(QStringLiteral("vanish-after"), 0, 1, 1'000'000'000);
    const auto returnAfter = numbers.get(QStringLiteral("return-after-ms"), -1, 0, 3'600'000);
    // The range is the full quint32, so the cast below cannot wrap.
    const auto seed = numbers.get(QStringLiteral("seed"), 0, 0, 0xFFFFFFFFLL);
    // Whole percents 0 to 150, the same range the flow process command takes.
    const auto flow = numbers.get(QStringLiteral("flow"), 50, 0, 150);
    if (!baud || !slow || !split || !garbageLine || !garbageBytes || !wrongAddress || !staleEvery || !staleMs
        || !vanishAfter || !returnAfter || !seed || !flow)
        return std::nullopt;
    config.timing.baud = int(*baud);
    config.timing.slowMs = int(*slow);
    config.timing.splitBytes = int(*split);
    // Without --seed a random seed is drawn and the 0 fallback is unused; seeded records which
    // case applies.
    config.seeded = parser.isSet(QStringLiteral("seed"));
    config.instrument.seed = config.seeded ? quint32(*seed) : QRandomGenerator::global()->generate();

    FaultOptions& faults = config.bus.faults;
    faults.garbageLineEvery = int(*garbageLine);
    faults.garbageBytesEvery = int(*garbageBytes);
    faults.wrongAddressEvery = int(*wrongAddress);
    faults.staleAddresses = listValues(parser.values(QStringLiteral("stale")));
    faults.staleEvery = int(*staleEvery);
    faults.staleMs = int(*staleMs);
    // Faults share the instrument seed, so one --seed repeats both the readings and the random
    // bytes.
    faults.seed = config.instrument.seed;
    for (const QString& text : parser.values(QStringLiteral("reply"))) {
        ReplyOverride override;
        // The first --reply that does not parse ends parsing, and its text goes into the message.
        if (!parseReplyOverride(text, &override)) {
            *error = QStringLiteral("--reply takes [address:]command=text, with \\xHH and \\\\ as escapes: \"%1\"")
                         .arg(text);
            return std::nullopt;
        }
        faults.replies << override;
    }
    for (const QString& text : parser.values(QStringLiteral("mute"))) {
        CommandMatch match;
        if (!parseCommandMatch(text, &match)) {
            *error = QStringLiteral("--mute takes [address:]command: \"%1\"").arg(text);
            return std::nullopt;
        }
        faults.muted << match;
    }
    faults.impostors = listValues(parser.values(QStringLiteral("impostor")));
    config.withoutOption = listValues(parser.values(QStringLiteral("no-temp-pressure-at")));
    if (config.bus.wiring == Wiring::Rs232 && !config.withoutOption.isEmpty()) {
        *error = QStringLiteral("--no-temp-pressure-at needs --rs485");
        return std::nullopt;
    }
    // Presets are only parsed here; buildBus runs them once the instruments exist.
    for (const QString& text : parser.values(QStringLiteral("preset"))) {
        CommandMatch match;
        if (!parseCommandMatch(text, &match)) {
            *error = QStringLiteral("--preset takes [address:]command: \"%1\"").arg(text);
            return std::nullopt;
        }
        config.presets << match;
    }
    config.presence.vanishAfter = int(*vanishAfter);
    config.presence.returnAfterMs = int(*returnAfter);
    config.controlStdin = parser.isSet(QStringLiteral("control-stdin"));

    config.instrument.noise = !parser.isSet(QStringLiteral("no-noise"));
    config.instrument.tempPressure = !parser.isSet(QStringLiteral("no-temp-pressure"));
    config.instrument.process.flowPercent = double(*flow);
    config.instrument.zeroFails = parser.isSet(QStringLiteral("zero-fails"));
    config.instrument.backDoorOpen = parser.isSet(QStringLiteral("back-door-open"));
    return config;
}

std::unique_ptr<Bus> buildBus(const SimConfig& config, QString* error)
{
    auto bus = std::make_unique<Bus>(config.bus);
    // RS-232 always gets one instrument at 00; RS-485 uses the checked list in its given order.
    const QStringList addresses =
        config.bus.wiring == Wiring::Rs485 ? config.addresses : QStringList{QStringLiteral("00")};
    quint32 seed = config.instrument.seed;
    for (const QString& address : addresses) {
        InstrumentOptions options = config.instrument;
        options.address = address;
        // Seeds count up in address order: seed 7 with 0A,0B gives 0A seed 7 and 0B seed 8, so no
        // two instruments share a seed.
        options.seed = seed++;
        // Only the listed addresses lose the option; the rest keep the setting from
        // --no-temp-pressure.
        if (config.withoutOption.contains(address, Qt::CaseInsensitive))
            options.tempPressure = false;
        bus->add(std::make_unique<Instrument>(options));
    }
    // Presets run in command-line order, so a later preset sees the state earlier ones left.
    for (const CommandMatch& preset : config.presets) {
        bool matched = false;
        for (const auto& instrument : bus->instruments()) {
            // A preset without an address goes to every instrument; with one, to the instrument at
            // that address in any letter case.
            if (!preset.address.isEmpty() && preset.address.compare(instrument->address(), Qt::CaseInsensitive) != 0)
                continue;
            matched = true;
            // No answer counts as an empty reply, which passes; only a reply starting with
            // "Error#" stops the build, even when error is null and the message is dropped.
            const QByteArray reply = instrument->handle(preset.command).value_or(QByteArray());
            if (reply.startsWith("Error#")) {
                if (error)
                    *error = QStringLiteral("--preset %1 answered %2")
                                 .arg(QString::fromLatin1(preset.command), QString::fromLatin1(reply));
                return nullptr;
            }
        }
        // matched is set before the reply is checked, so this reports only an address no
        // instrument has.
        if (!matched) {
            if (error)
                *error = QStringLiteral("--preset: no instrument at %1").arg(preset.address);
            return nullptr;
        }
    }
    return bus;
}

} // namespace nxf::sim
