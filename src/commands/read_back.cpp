/*
 * Parses the instrument's replies to the settings queries. Each taker checks the reply's form,
 * writes the parsed values into the target's DeviceState and unit labels, then rewrites the
 * matching captions through a short-lived InfoPanelView over the target's view. A taker returns
 * false before writing anything when the marker or letter it expects is absent, so earlier values
 * stay. The temperature and pressure alarms share one parser driven by a table of member pointers.
 * The two relays share another, keyed by relay number and state field.
 */
#include "commands/read_back.h"

#include "common/number_text.h"
#include "common/view_state.h"
#include "controls/main_window_controls.h"
#include "registry/info_panel_view.h"
#include "registry/unit_codes.h"

#include <QStringList>

namespace nxf {

namespace {

// The read-back's own spacing of the panel's captions.
constexpr auto kReadBack = InfoPanelView::Spacing::ReadBack;

// Reply characters are counted from 1.
QString charAt(const QString& reply, int k) { return reply.mid(k - 1, 1); }
// Everything from 1-based character k to the end. Like charAt, it gives an empty string when k
// lies past the end, so a short reply yields empty fields rather than failing.
QString fromChar(const QString& reply, int k) { return reply.mid(k - 1); }

// Field i of a comma-separated list; a missing field is empty (and so reads as 0).
QString field(const QStringList& fields, int i) { return i < fields.size() ? fields[i] : QString(); }

// A mode letter "S" means the function is switched off; any other letter means on.
qint16 enabledFlag(const QString& modeLetter) { return modeLetter == QLatin1String("S") ? 0 : 1; }

// The layout shared by the temperature and pressure alarm replies: a four-character marker, the
// mode letter at char 5, then low and high from char 7.
struct LimitAlarm {
    // Checked with startsWith including the colon, so a temperature reply never matches the
    // pressure entry or the other way round.
    const char* marker;
    // These member pointers choose which DeviceState fields and which InfoPanelView setters one
    // entry fills, letting a single parser serve both alarms.
    qint16 DeviceState::*enabled;
    double DeviceState::*low;
    double DeviceState::*high;
    // The setters are called in mode, high, low order, each with the read-back spacing.
    void (InfoPanelView::*showMode)(bool enabled, InfoPanelView::Spacing spacing);
    void (InfoPanelView::*showHigh)(double limit, InfoPanelView::Spacing spacing);
    void (InfoPanelView::*showLow)(double limit, InfoPanelView::Spacing spacing);
};

constexpr LimitAlarm kTempAlarm{"TAS:",
                                &DeviceState::tempAlarmEnabled,
                                &DeviceState::tempAlarmLow,
                                &DeviceState::tempAlarmHigh,
                                &InfoPanelView::setTempAlarmMode,
                                &InfoPanelView::setTempAlarmHigh,
                                &InfoPanelView::setTempAlarmLow};
constexpr LimitAlarm kPressAlarm{"PAS:",
                                 &DeviceState::pressAlarmEnabled,
                                 &DeviceState::pressAlarmLow,
                                 &DeviceState::pressAlarmHigh,
                                 &InfoPanelView::setPressAlarmMode,
                                 &InfoPanelView::setPressAlarmHigh,
                                 &InfoPanelView::setPressAlarmLow};

// Example: for "TAS:E,10,50", char 5 is "E" (on), and fromChar 7 gives "10,50", so low 10 and high
// 50 are stored. A reply ending after the low value leaves the high field empty, which reads as 0.
// An empty mode letter is not "S", so it counts as on.
bool takeLimitAlarm(const LimitAlarm& a, const QString& reply, ReadBackTarget& t)
{
    if (!reply.startsWith(QLatin1String(a.marker)))
        return false;
    const qint16 on = enabledFlag(charAt(reply, 5));
    const QStringList limits = fromChar(reply, 7).split(QLatin1Char(','));
    t.state.*a.enabled = on;
    t.state.*a.low = value(field(limits, 0));
    t.state.*a.high = value(field(limits, 1));
    InfoPanelView panel(t.view);
    (panel.*a.showMode)(on != 0, kReadBack);
    (panel.*a.showHigh)(t.state.*a.high, kReadBack);
    (panel.*a.showLow)(t.state.*a.low, kReadBack);
    return true;
}

// Characters 1 and 2 are not checked. The reply's form is judged only by whether
// relayCodeFromLetter accepts the text from char 3 on, and only an accepted code is stored and
// shown.
bool takeRelayStatus(int relay, qint16 DeviceState::*assignment, const QString& reply, ReadBackTarget& t)
{
    const std::optional<qint16> code = relayCodeFromLetter(fromChar(reply, 3));
    if (!code)
        return false;
    t.state.*assignment = *code;
    InfoPanelView(t.view).setRelay(relay, relayText(*code), kReadBack);
    return true;
}

} // namespace

// Only an empty reply is refused. The value goes to the info panel and, prefixed "FSF: ", to the
// full-scale status panel.
bool takeFullScale(const QString& reply, ReadBackTarget& t)
{
    if (reply.isEmpty())
        return false;
    t.state.fullScale = value(reply);
    InfoPanelView(t.view).setFullScale(t.state.fullScale);
    t.view.setText(ui::main_window::fullScalePanel, QStringLiteral("FSF: ") + text(t.state.fullScale));
    return true;
}

bool takeEngUnit(const QString& reply, ReadBackTarget& t)
{
    if (charAt(reply, 1) != QLatin1String("U"))
        return false;
    const QString unit = fromChar(reply, 2);
    // A unit the table does not know keeps the stored code but is still shown as reported.
    if (const std::optional<qint16> code = engUnitFromReplyText(unit))
        t.state.engUnit = *code;
    // takeFlowCondition builds its caption from this label, so that caption shows whichever unit
    // text was last taken here.
    t.unitLabel = unit;
    InfoPanelView(t.view).setEngineeringUnitAsReported(t.unitLabel);
    return true;
}

// Example: "GS3,Air" stores gasTable 3 from the single character at position 3, and the caption
// reads "4 Air", because the shown number is the stored one plus 1. The name is taken from char 5,
// after the character at position 4.
bool takeGasTable(const QString& reply, ReadBackTarget& t)
{
    if (!reply.startsWith(QLatin1String("GS")))
        return false;
    t.state.gasTable = roundHalfEven16(value(charAt(reply, 3)));
    InfoPanelView(t.view).setGasTable(QString::number(t.state.gasTable + 1) + QLatin1Char(' ') + fromChar(reply, 5));
    return true;
}

// "FC," is three characters, so the condition starts at char 4. "STD" stores 0 and "ACTUAL" stores
// 1. Any other text is still shown and returns true, but the stored condition is left unchanged.
bool takeFlowCondition(const QString& reply, ReadBackTarget& t)
{
    if (!reply.startsWith(QLatin1String("FC")))
        return false;
    const QString condition = fromChar(reply, 4);
    if (condition == QLatin1String("STD"))
        t.state.flowCondition = 0;
    else if (condition == QLatin1String("ACTUAL"))
        t.state.flowCondition = 1;
    InfoPanelView(t.view).setEngineeringUnitAsReported(t.unitLabel + QLatin1Char(' ') + condition);
    return true;
}

// The kind letter is at char 2 and the value starts at char 4. "I" sets mode 1, "U" sets mode 2
// with the reply's factor, and "D" sets mode 0. Any other letter, or a reply not starting with
// "K", is refused.
bool takeKFactor(const QString& reply, ReadBackTarget& t)
{
    if (charAt(reply, 1) != QLatin1String("K"))
        return false;
    const QString kind = charAt(reply, 2);
    const QString valueText = fromChar(reply, 4);
    QString shown;
    if (kind == QLatin1String("I")) {
        // "KI=1.4573[1]Argon": factor, then the table index in brackets and the gas name. Without
        // the brackets the index and name are not in the reply and keep their stored values.
        const qsizetype open = reply.indexOf(QLatin1Char('['));
        // The closing bracket is searched only after the opening one, so both must be present, in
        // order, before the index and name are taken.
        const qsizetype close = open >= 0 ? reply.indexOf(QLatin1Char(']'), open + 1) : -1;
        if (close >= 0) {
            // For "KI=1.4573[1]Argon", '[' is at index 9 and ']' at index 11, so mid(10, 1) gives
            // "1" and mid(12) gives the name "Argon".
            t.state.kFactorIndex = roundHalfEven16(value(reply.mid(open + 1, close - open - 1)));
            t.state.kFactorGasName = reply.mid(close + 1);
        }
        t.state.kFactorMode = 1;
        t.state.userKFactor = value(valueText);
        // The whole reply, brackets and gas name included, is what the panel shows.
        shown = reply;
    } else if (kind == QLatin1String("U")) {
        t.state.kFactorMode = 2;
        t.state.userKFactor = value(valueText);
        shown = QStringLiteral("User ") + reply;
    } else if (kind == QLatin1String("D")) {
        t.state.kFactorMode = 0;
        // A disabled factor is stored as 1.0, whatever text follows "KD".
        t.state.userKFactor = 1.0;
        shown = QStringLiteral("Disabled (1.00000)");
    } else {
        return false;
    }
    InfoPanelView(t.view).setKFactor(shown);
    return true;
}

// Example: "TS:E,5,100" has mode letter "E" at char 4 and settings "5,100" from char 6. The start
// flow is the text before the first comma, and the stop volume is everything after it.
bool takeTotalizerSettings(const QString& reply, ReadBackTarget& t)
{
    if (!reply.startsWith(QLatin1String("TS:")))
        return false;
    const QString settings = fromChar(reply, 6);
    t.state.totalizerEnabled = enabledFlag(charAt(reply, 4));
    t.state.totalizerStartFlow = value(settings.section(QLatin1Char(','), 0, 0));
    t.state.totalizerStopVolume = value(settings.section(QLatin1Char(','), 1));
    // The volume label comes from the stored engUnit. It therefore follows the unit code last
    // taken by takeEngUnit, or the earlier code if that unit was not in the table.
    t.volumeUnitLabel = volumeUnitText(t.state.engUnit);
    InfoPanelView panel(t.view);
    panel.setTotalizerMode(t.state.totalizerEnabled != 0, kReadBack);
    panel.setTotalizerStart(text(t.state.totalizerStartFlow), kReadBack);
    panel.setTotalizerStop(t.state.totalizerStopVolume, t.volumeUnitLabel, kReadBack);
    return true;
}

// Example: "AS:S,1,9,3" turns the alarm off ("S" at char 4) and stores low 1, high 9 and a delay
// of 3. Missing fields read as 0.
bool takeFlowAlarmSettings(const QString& reply, ReadBackTarget& t)
{
    if (!reply.startsWith(QLatin1String("AS:")))
        return false;
    // Low limit first, then high limit and the action delay in whole seconds.
    const QStringList settings = fromChar(reply, 6).split(QLatin1Char(','));
    t.state.flowAlarmEnabled = enabledFlag(charAt(reply, 4));
    t.state.flowAlarmLow = value(field(settings, 0));
    t.state.flowAlarmHigh = value(field(settings, 1));
    t.state.flowAlarmDelay = roundHalfEven16(value(field(settings, 2)));
    InfoPanelView panel(t.view);
    panel.setFlowAlarmMode(t.state.flowAlarmEnabled != 0, kReadBack);
    panel.setFlowAlarmHigh(t.state.flowAlarmHigh, kReadBack);
    panel.setFlowAlarmLow(t.state.flowAlarmLow, kReadBack);
    panel.setFlowAlarmDelay(t.state.flowAlarmDelay, kReadBack);
    return true;
}

bool takeTempAlarmSettings(const QString& reply, ReadBackTarget& t) { return takeLimitAlarm(kTempAlarm, reply, t); }

bool takePressAlarmSettings(const QString& reply, ReadBackTarget& t) { return takeLimitAlarm(kPressAlarm, reply, t); }

bool takeRelay1Status(const QString& reply, ReadBackTarget& t)
{
    return takeRelayStatus(1, &DeviceState::relay1Assignment, reply, t);
}

bool takeRelay2Status(const QString& reply, ReadBackTarget& t)
{
    return takeRelayStatus(2, &DeviceState::relay2Assignment, reply, t);
}

bool takeTotalizer(const QString& reply, ReadBackTarget& t)
{
    // An error reply ("Error#1") is not a reading: its value 0 would wipe the stored total.
    if (!startsWithNumber(reply))
        return false;
    t.state.totalizer = value(reply);
    return true;
}

// Only a whole reply of exactly "N", "H" or "L" is accepted. Its index in this list (0, 1 or 2) is
// the stored state, so the list order defines the codes.
bool takeFlowAlarmStatus(const QString& reply, ReadBackTarget& t)
{
    static const QStringList states = {QStringLiteral("N"), QStringLiteral("H"), QStringLiteral("L")};
    const qsizetype state = states.indexOf(reply);
    if (state < 0)
        return false;
    t.state.flowAlarmState = qint16(state);
    return true;
}

// Not a reply taker: the caller passes whether the option is installed. The flag, the option
// caption, the "Temp/Press: " status panel and the visibility of the temperature/pressure alarm
// captions all follow that one value.
void showTempPressOption(bool installed, ReadBackTarget& t)
{
    t.state.tempPressInstalled = installed ? 1 : 0;
    InfoPanelView panel(t.view);
    panel.setTempPressOption(installed);
    t.view.setText(ui::main_window::tempPressPanel,
                   QStringLiteral("Temp/Press: ") + (installed ? QStringLiteral("YES") : QStringLiteral("NO ")));
    panel.setTempPressAlarmsShown(installed);
}

} // namespace nxf
