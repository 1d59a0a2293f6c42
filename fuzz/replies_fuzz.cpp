// Every parser of an instrument's reply: the settings read-backs on their own, and the commands
// that read or confirm a setting (totalizer, alarms, relays, units, K factor, gas table, flow
// condition, readings, auto zero, the device properties dialog's tabs and its Apply), run against
// an instrument that answers with the fuzzer's lines. Monitoring's readings and log lines are
// checked on every line as it stands: a value only from a whole reading, no control byte logged.
//
// Input: one byte choosing the case, one byte of flags (bit 0: RS-232 wiring; the others are the
// case's own), then the reply lines separated by LF. The instrument answers the n-th command with
// the n-th line and, once they run out, with the last one again (auto zero: with "ZD", so that
// zeroing ends).

#include "commands/alarm_commands.h"
#include "commands/auto_zero.h"
#include "commands/command_runner.h"
#include "commands/device_sync.h"
#include "commands/measurement_commands.h"
#include "commands/read_back.h"
#include "commands/totalizer_commands.h"
#include "commands/unit_commands.h"
#include "common/reading_text.h"
#include "common/view_state.h"
#include "common/wire_text.h"
#include "controls/device_properties_controls.h"
#include "fuzz_support.h"
#include "monitor/log_lines.h"
#include "properties/device_settings_tabs.h"
#include "properties/value_boxes.h"
#include "support/fake_serial_port.h"
#include "support/link_under_test.h"
#include "support/scripted_instrument.h"
#include "support/scripted_prompts.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

using namespace nxf;
using namespace nxf::fuzz;

namespace {

// Time that moves a second each time it is read, so that a paced poll never sleeps.
class SteppingClock : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 5), QTime(10, 0)).addMSecs(mono_); }
    qint64 monotonicMs() const override { return mono_ += 1000; }
    void beep() override {}

private:
    mutable qint64 mono_ = 1'000'000;
};

class QuietWindow : public ZeroingWindow {
public:
    void setLabelText(const QString&) override {}
    void showModeless() override {}
    void hideWindow() override {}
    void showOkButton(bool) override {}
};

// Two configured instruments enabled for communication (0A at position 1, current, and 1F), the
// commands wired to them, and the instrument that answers with the fuzzer's lines.
struct ReplyLine {
    explicit ReplyLine(QList<QByteArray> lines)
        : link(port, prompts, clock), runner(link, registry, prompts), sync(link, registry, mainView, prompts),
          totalizer(runner, mainView), alarms(runner, mainView, sync), units(runner, mainView, sync),
          measurement(runner, mainView), autoZero(runner, mainView, clock, zeroWindow),
          tabs(runner, mainView, dialogView), replies(std::move(lines)),
          instrument(port, [this](const QByteArray& line) { return answer(line); })
    {
        registry.devices[0] = DeviceEntry::newDevice(QStringLiteral("1"), QStringLiteral("0A"));
        registry.devices[1] = DeviceEntry::newDevice(QStringLiteral("2"), QStringLiteral("1F"));
        for (int i : {0, 1}) {
            registry.devices[i].commEnabled = 1;
            registry.deviceStates[i] = DeviceState::addedInDialog();
        }
        registry.deviceCount = 2;
        registry.currentDevice = 1;
        link.setPortOpener([this] { return port.open(); });
        port.open();
        tabs.show(1);
    }

    std::optional<QByteArray> answer(const QByteArray& line)
    {
        QByteArray reply = next < replies.size() ? replies[next] : afterLast.value_or(replies.last());
        ++next;
        // On an RS-485 line the instrument echoes its address first.
        if (line.startsWith('!'))
            reply.prepend(line.left(4));
        return reply;
    }

    test::FakeSerialPort port;
    test::ScriptedPrompts prompts;
    SteppingClock clock;
    DeviceRegistry registry;
    ViewState mainView;
    ViewState dialogView;
    LinkUnderTest link;
    CommandRunner runner;
    DeviceSync sync;
    TotalizerCommands totalizer;
    AlarmCommands alarms;
    UnitCommands units;
    MeasurementCommands measurement;
    QuietWindow zeroWindow;
    AutoZero autoZero;
    DeviceSettingsTabs tabs;
    QList<QByteArray> replies;
    std::optional<QByteArray> afterLast;
    qsizetype next = 0;
    test::ScriptedInstrument instrument;
};

// A read-back taken on its own: a reply of the wrong form changes nothing.
template <ReplyTaker take> void readBack(ReplyLine& l, int)
{
    DeviceState& state = l.registry.state(1);
    const DeviceState before = state;
    const QString unitBefore = l.registry.unitLabel;
    const QString volumeBefore = l.registry.volumeUnitLabel;
    ReadBackTarget target{state, l.registry.unitLabel, l.registry.volumeUnitLabel, l.mainView};
    const QString reply = QString::fromLatin1(l.replies.first());
    if (!take(reply, target)
        && (!(state == before) || l.registry.unitLabel != unitBefore || l.registry.volumeUnitLabel != volumeBefore))
        fail("a refused reply changed the device", reply);
}

void tempOrPressureReading(ReplyLine& l, int flags)
{
    const bool pressure = flags & 2;
    MeasurementCommands::takeReading(QString::fromLatin1(l.replies.first()), l.registry.state(1),
                                     pressure ? &DeviceState::pressure : &DeviceState::temperature,
                                     pressure ? &DeviceState::pressureUnit : &DeviceState::temperatureUnit,
                                     flags & 4 ? &l.mainView : nullptr);
}

void askedNumber(ReplyLine& l, const char* typed) { l.prompts.answerInput(QString::fromLatin1(typed)); }

// The number a whole reading's text stands for, read apart from the parsers it checks: printable
// ASCII only, and the number's text read whole.
std::optional<double> plainNumber(const QString& text)
{
    QString number = text.trimmed();
    number.replace(u'D', u'E').replace(u'd', u'e');
    if (number.isEmpty() || number.contains(u'x', Qt::CaseInsensitive) || number.contains(u'n', Qt::CaseInsensitive))
        return std::nullopt; // strtod's hexadecimal, inf and nan are no instrument's numbers
    const QByteArray bytes = number.toLatin1();
    char* end = nullptr;
    const double v = std::strtod(bytes.constData(), &end);
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    // A number too large for a double stands at the largest one.
    return std::isfinite(v) ? v : std::copysign(std::numeric_limits<double>::max(), v);
}

void checkPrintable(const QString& reply, const char* invariant)
{
    for (const QChar c : reply)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            fail(invariant, reply);
}

// What monitoring takes from a reply: a value only from a reply wholly of a reading's form, and
// no control byte in any log line made from it.
void checkMonitorReading(const QString& reply)
{
    if (const std::optional<double> v = numberReading(reply)) {
        checkPrintable(reply, "a flow reading came from a reply with a byte outside printable ASCII");
        check(std::isfinite(*v), "a flow reading is not finite");
        const std::optional<double> plain = plainNumber(reply);
        if (!plain || *plain != *v)
            fail("a flow reading is not the whole reply", reply);
    }
    if (const std::optional<double> v = unitReading(reply)) {
        checkPrintable(reply, "a temperature or pressure came from a reply with a byte outside printable ASCII");
        check(std::isfinite(*v), "a temperature or pressure is not finite");
        const QString trimmed = reply.trimmed();
        const std::optional<double> plain = plainNumber(trimmed.left(trimmed.indexOf(u' ')));
        if (!plain || *plain != *v)
            fail("a temperature or pressure is not the number before its unit", reply);
    }
    const QDateTime at(QDate(2026, 1, 5), QTime(10, 0));
    const QList<MultiEntry> entries{{reply, numberReading(reply), true, unitReading(reply), std::nullopt}};
    const QString lines[] = {reply, singleRecordLine({reply, reply, reply, true, reply, reply}, at),
                             multiRecordLine(at, entries), alarmLogLine(u'F', reply, reply, reply, at)};
    for (const QString& line : lines) {
        for (const char c : logBytes(line))
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                fail("a control byte went into a log line", reply);
    }
    for (const char c : logBytes(reply, LineBreaks::Kept))
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') || c == 0x7F)
            fail("a control byte other than a line end went into the communications log", reply);
}

using Case = void (*)(ReplyLine&, int flags);

// Appended only: a seed's first byte names its case.
constexpr Case kCases[] = {
    readBack<takeFullScale>,
    readBack<takeEngUnit>,
    readBack<takeGasTable>,
    readBack<takeFlowCondition>,
    readBack<takeKFactor>,
    readBack<takeTotalizerSettings>,
    readBack<takeFlowAlarmSettings>,
    readBack<takeTempAlarmSettings>,
    readBack<takePressAlarmSettings>,
    readBack<takeRelay1Status>,
    readBack<takeRelay2Status>,
    readBack<takeTotalizer>,
    readBack<takeFlowAlarmStatus>,
    tempOrPressureReading,
    [](ReplyLine& l, int) { l.sync.synchronizeDevice(1); },
    [](ReplyLine& l, int) { l.totalizer.readTotalizer(); },
    [](ReplyLine& l, int flags) { flags & 2 ? l.totalizer.enableTotalizer() : l.totalizer.disableTotalizer(); },
    [](ReplyLine& l, int) {
        askedNumber(l, "50");
        l.totalizer.setStartFlow();
    },
    [](ReplyLine& l, int) {
        askedNumber(l, "100");
        l.totalizer.setStopVolume();
    },
    [](ReplyLine& l, int) {
        l.prompts.answer(PromptButton::Yes);
        l.totalizer.resetTotalizer();
    },
    [](ReplyLine& l, int flags) { flags & 2 ? l.alarms.enableFlowAlarm() : l.alarms.disablePressAlarm(); },
    [](ReplyLine& l, int flags) {
        askedNumber(l, flags & 2 ? "80" : "10");
        flags & 2 ? l.alarms.setHighLimit() : l.alarms.setLowLimit();
    },
    [](ReplyLine& l, int) {
        askedNumber(l, "5");
        l.alarms.setDelay();
    },
    [](ReplyLine& l, int flags) { flags & 2 ? l.alarms.readTempAlarm() : l.alarms.readPressAlarm(); },
    [](ReplyLine& l, int flags) { l.alarms.setRelay(flags & 2 ? 1 : 2, (flags >> 2) % 9); },
    [](ReplyLine& l, int flags) { l.units.selectUnit((flags >> 1) % 10, 1); },
    [](ReplyLine& l, int flags) {
        l.registry.state(1).kFactorIndex = qint16(flags >> 2);
        l.registry.state(1).userKFactor = 1.25;
        switch ((flags >> 1) % 3) {
        case 0:
            l.units.enableInternalKFactor();
            break;
        case 1:
            l.units.enableUserKFactor();
            break;
        default:
            l.units.disableKFactor();
            break;
        }
    },
    [](ReplyLine& l, int flags) {
        if (flags & 2) {
            askedNumber(l, "3");
            l.units.selectGasTable(1, UnitCommands::kAskUser);
        } else {
            l.registry.state(1).pendingGasTable = 4;
            l.units.selectGasTable(1, 0);
        }
    },
    [](ReplyLine& l, int flags) {
        l.registry.state(1).engUnit = UnitCommands::kUserUnit;
        l.registry.state(1).pendingEngUnit = qint16((flags >> 1) % 10);
        l.registry.engUnitPending[0] = true;
        l.units.applyPendingUnits(1);
    },
    [](ReplyLine& l, int flags) { sendFlowCondition(l.runner, l.mainView, flags & 2 ? 1 : 0, 1); },
    [](ReplyLine& l, int flags) {
        switch ((flags >> 1) % 3) {
        case 0:
            l.measurement.readFlow();
            break;
        case 1:
            l.measurement.readTemperature();
            break;
        default:
            l.measurement.readPressure();
            break;
        }
    },
    [](ReplyLine& l, int) {
        l.afterLast = QByteArrayLiteral("ZD");
        l.prompts.answer(PromptButton::Yes);
        l.autoZero.doNow();
    },
    [](ReplyLine& l, int flags) {
        // The device properties dialog's Apply of the user unit.
        l.dialogView.setText(ui::device_properties::userUnitFactor, QStringLiteral("2.5"));
        l.dialogView.setCurrentIndex(ui::device_properties::userUnitTimeBase, (flags >> 1) % 3);
        l.dialogView.setCurrentIndex(ui::device_properties::userUnitDensity, (flags >> 3) & 1);
        l.tabs.applyUserUnit();
    },
    [](ReplyLine& l, int flags) {
        // A value box sent with Enter.
        const ControlList boxes = valueBoxNames();
        const Control box = boxes[(flags >> 1) % boxes.size()];
        l.registry.state(1).flowAlarmHigh = l.registry.state(1).tempAlarmHigh = l.registry.state(1).pressAlarmHigh =
            100;
        l.dialogView.setText(box, QStringLiteral("12.5"));
        l.tabs.valueBoxKey(box, kEnterKey);
    },
    [](ReplyLine& l, int flags) {
        // The dialog's option pairs, K factor source and relay lists.
        static const ControlGroup groups[] = {
            ui::device_properties::totalizerOptions, ui::device_properties::flowAlarmOptions,
            ui::device_properties::tempAlarmOptions, ui::device_properties::pressAlarmOptions,
            ui::device_properties::flowConditionOptions};
        const int pick = (flags >> 1) % 8;
        if (pick < 5) {
            l.tabs.optionChosen(groups[pick], 0);
        } else if (pick == 5) {
            l.tabs.optionChosen(ui::device_properties::kFactorSourceOptions, 1 + ((flags >> 4) & 1));
        } else if (pick == 6) {
            l.tabs.listChosen(ui::device_properties::relay1Action, 1 + (flags >> 4) % 8);
        } else {
            l.registry.state(1).kFactorMode = 1;
            l.tabs.textEdited(ui::device_properties::internalKFactor, QStringLiteral("7"));
        }
    },
    [](ReplyLine& l, int) {
        for (const QByteArray& reply : l.replies)
            checkMonitorReading(QString::fromLatin1(reply));
    },
};

void checkRange(qint16 field, int low, int high, const char* invariant)
{
    if (field < low || field > high)
        fail(invariant, QString::number(field));
}

// What any reply may leave behind: every field that holds a code holds one of its codes, and
// every number is finite.
void checkDevice(const DeviceRegistry& registry, int p)
{
    const DeviceState& s = registry.state(p);
    for (qint16 flag : {s.tempPressInstalled, s.totalizerEnabled, s.flowAlarmEnabled, s.tempAlarmEnabled,
                        s.pressAlarmEnabled, s.flowCondition})
        checkRange(flag, 0, 1, "a 1-or-0 field holds something else");
    for (qint16 alarm : {s.flowAlarmState, s.tempAlarmState, s.pressAlarmState})
        checkRange(alarm, 0, 2, "an alarm state is not 0, 1 or 2");
    checkRange(s.relay1Assignment, 0, 8, "relay 1 has no assignment code");
    checkRange(s.relay2Assignment, 0, 8, "relay 2 has no assignment code");
    checkRange(s.engUnit, 0, 9, "the unit is not a unit code");
    checkRange(s.kFactorMode, 0, 2, "the K factor mode is not 0, 1 or 2");
    const DeviceEntry& e = registry.entry(p);
    checkRange(e.userUnitTimeBase, 0, 2, "the user unit's time base is not 0, 1 or 2");
    checkRange(e.userUnitDensity, 0, 1, "the user unit's density is not 0 or 1");
    for (double v : {s.fullScale, s.flowReading, s.totalizer, s.temperature, s.pressure, s.totalizerStartFlow,
                     s.totalizerStopVolume, s.flowAlarmHigh, s.flowAlarmLow, s.tempAlarmHigh, s.tempAlarmLow,
                     s.pressAlarmHigh, s.pressAlarmLow, s.userKFactor, e.userUnitFactor})
        check(std::isfinite(v), "a number is not finite");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const Case run = kCases[in.byte() % std::size(kCases)];
    const int flags = in.byte();
    ReplyLine line(in.rest().split('\n'));
    line.link.setRs232Mode(flags & 1);

    run(line, flags);
    // A paced poll (auto zero) ends without waiting for the reply to its last request; the
    // instrument still answers it.
    line.link.waitForReply();

    for (const QByteArray& command : line.port.written.split('\r'))
        for (char c : command)
            if (static_cast<unsigned char>(c) < 32 || c == 127)
                fail("a reply put a control character into a command", QString::fromLatin1(command));
    checkDevice(line.registry, 1);
    checkDevice(line.registry, 2);
    return 0;
}
