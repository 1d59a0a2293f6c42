#include "properties/value_boxes.h"

#include "common/number_text.h"
#include "controls/device_properties_controls.h"
#include "controls/info_panel_controls.h"
#include "properties/properties_lists.h"

#include <iterator>

namespace nxf {

namespace {

constexpr char kHighRefusal[] = "The value of the High Alarm must be \rmore than Low Alarm settings. Try again!";
constexpr char kLowRefusal[] = "The value of the Low Alarm must be \rless than High Alarm settings. Try again!";

const ValueBox kBoxes[] = {
    {ui::device_properties::flowAlarmHigh, "A,H,", "AH", false, [](const DeviceState& s) { return s.flowAlarmHigh; },
     [](DeviceState& s, double v) { s.flowAlarmHigh = v; },
     [](const DeviceState& s, double v) { return s.flowAlarmLow <= v && v <= 100; }, kHighRefusal,
     ui::info_panel::flowAlarmHigh,
     "    High (%F.S.)    :   ", [](const DeviceState& s) { return text(s.flowAlarmHigh); }},
    {ui::device_properties::flowAlarmLow, "A,L,", "AL", false, [](const DeviceState& s) { return s.flowAlarmLow; },
     [](DeviceState& s, double v) { s.flowAlarmLow = v; },
     [](const DeviceState& s, double v) { return 0 <= v && v <= s.flowAlarmHigh; }, kLowRefusal,
     ui::info_panel::flowAlarmLow,
     "    Low (% F.S.)    :   ", [](const DeviceState& s) { return text(s.flowAlarmLow); }},
    {ui::device_properties::flowAlarmDelay, "A,A,", "AA", true,
     [](const DeviceState& s) { return double(s.flowAlarmDelay); },
     [](DeviceState& s, double v) { s.flowAlarmDelay = roundHalfEven16(v); },
     [](const DeviceState&, double v) { return 0 <= v && v <= 3600; },
     "The value of the Delay must be \rwithin the range [0-3600] sec. Try again!", ui::info_panel::flowAlarmDelay,
     "    Action Delay   :   ",
     [](const DeviceState& s) { return QString::number(s.flowAlarmDelay) + QStringLiteral(" Sec."); }},
    {ui::device_properties::tempAlarmHigh, "TA,H,", "TAH", false, [](const DeviceState& s) { return s.tempAlarmHigh; },
     [](DeviceState& s, double v) { s.tempAlarmHigh = v; },
     [](const DeviceState& s, double v) { return s.tempAlarmLow <= v && v <= 100; }, kHighRefusal,
     ui::info_panel::tempAlarmHigh,
     "    High (deg.C)   :   ", [](const DeviceState& s) { return text(s.tempAlarmHigh); }},
    {ui::device_properties::tempAlarmLow, "TA,L,", "TAL", false, [](const DeviceState& s) { return s.tempAlarmLow; },
     [](DeviceState& s, double v) { s.tempAlarmLow = v; },
     [](const DeviceState& s, double v) { return 0 <= v && v <= s.tempAlarmHigh; }, kLowRefusal,
     ui::info_panel::tempAlarmLow,
     "    Low  (deg.C)   :   ", [](const DeviceState& s) { return text(s.tempAlarmLow); }},
    {ui::device_properties::pressAlarmHigh, "PA,H,", "PAH", false,
     [](const DeviceState& s) { return s.pressAlarmHigh; }, [](DeviceState& s, double v) { s.pressAlarmHigh = v; },
     [](const DeviceState& s, double v) { return s.pressAlarmLow <= v && v <= 100; }, kHighRefusal,
     ui::info_panel::pressAlarmHigh,
     "    High (PSI)      :   ", [](const DeviceState& s) { return text(s.pressAlarmHigh); }},
    {ui::device_properties::pressAlarmLow, "PA,L,", "PAL", false, [](const DeviceState& s) { return s.pressAlarmLow; },
     [](DeviceState& s, double v) { s.pressAlarmLow = v; },
     [](const DeviceState& s, double v) { return 0 <= v && v <= s.pressAlarmHigh; }, kLowRefusal,
     ui::info_panel::pressAlarmLow,
     "    Low  (PSI)      :   ", [](const DeviceState& s) { return text(s.pressAlarmLow); }},
    {ui::device_properties::totalizerStartFlow, "T,F,", "TF", false,
     [](const DeviceState& s) { return s.totalizerStartFlow; },
     [](DeviceState& s, double v) { s.totalizerStartFlow = v; },
     [](const DeviceState&, double v) { return 0 <= v && v <= 100; },
     "The value of the Start Totalizer flow \rmust be in the range [0-100.0%FS]. Try again!",
     ui::info_panel::totalizerStart,
     "    Start Flow (%)  :   ", [](const DeviceState& s) { return text(s.totalizerStartFlow); }},
    {ui::device_properties::totalizerStopTotal, "T,L,", "TL", false,
     [](const DeviceState& s) { return s.totalizerStopVolume; },
     [](DeviceState& s, double v) { s.totalizerStopVolume = v; }, [](const DeviceState&, double v) { return v >= 0; },
     "The Stop Volume should \rnot be negative. Try again!", ui::info_panel::totalizerStop, "    Stop Volume    :   ",
     [](const DeviceState& s) { return text(s.totalizerStopVolume) + dialogVolumeUnit(s.engUnit); }},
};

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

const ValueBox* findValueBox(const Control& name)
{
    for (const ValueBox& box : kBoxes)
        if (name == box.name)
            return &box;
    return nullptr;
}

ControlList valueBoxNames()
{
    ControlList names;
    for (const ValueBox& box : kBoxes)
        names << box.name;
    return names;
}

bool valueBoxTakesKey(int keyCode)
{
    return (keyCode >= '0' && keyCode <= '9') || keyCode == '.' || keyCode == kBackspaceKey;
}

QString keyRefusal(int keyCode)
{
    return QStringLiteral("You can use only numerical characters [0-9]!\r ASCII(%1)    Try again!").arg(keyCode);
}

bool isPlainNumber(const QString& text)
{
    bool digit = false;
    bool period = false;
    for (QChar c : text) {
        if (isDigit(c))
            digit = true;
        else if (c == u'.' && !period)
            period = true;
        else
            return false;
    }
    return digit;
}

ValueBoxEntry enterValue(const ValueBox& box, const QString& text, const DeviceState& state)
{
    ValueBoxEntry out;
    // Pasted text passes no key filter: it is held to the same keys here.
    for (QChar c : text) {
        if (!valueBoxTakesKey(c.unicode())) {
            out.refusal = keyRefusal(c.unicode());
            return out;
        }
    }
    if (!isPlainNumber(text)) {
        out.refusal = kNotANumber;
        return out;
    }
    const double typed = value(text);
    const double v = box.whole ? double(roundHalfEven16(typed)) : typed;
    if (!box.allows(state, v)) {
        out.refusal = QString::fromLatin1(box.refusal);
        return out;
    }
    // The instrument takes the value as sent, so that is what is kept.
    const QString sent = box.whole ? wholeOrEmpty(v) : fmt_0_0(v);
    out.command = QString::fromLatin1(box.command) + sent;
    out.value = box.whole ? v : value(sent);
    return out;
}

QString storedText(const ValueBox& box, const DeviceState& state) { return text(box.stored(state)); }

} // namespace nxf
