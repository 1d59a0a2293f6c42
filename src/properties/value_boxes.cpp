/*
 * Holds one table entry for each numeric box on the properties dialog's alarm and totalizer tabs.
 * Each entry joins the box's control name, command prefix, reply prefix, limits, a check against
 * the other limit of its pair and a writer for its panel line. findValueBox and valueBoxNames only
 * read that table. enterValue checks typed text in a fixed order: allowed keys, then number shape,
 * rounding for whole boxes, the range, and last the pair order. It then builds the command from
 * the formatted value and returns the value parsed back from that same text.
 */
#include "properties/value_boxes.h"

#include "common/number_text.h"
#include "controls/device_properties_controls.h"
#include "properties/properties_lists.h"

#include <iterator>
#include <limits>

namespace nxf {

namespace {

// Every panel writer in the table uses the dialog's spacing, so a line rewritten after a confirmed
// entry lines up as the dialog writes it, not as the panel does.
constexpr auto kDialogSpacing = InfoPanelView::Spacing::PropertiesDialog;

// All three alarm pairs share these two order messages.
constexpr char kHighRefusal[] = "The value of the High Alarm must be \rmore than Low Alarm settings. Try again!";
constexpr char kLowRefusal[] = "The value of the Low Alarm must be \rless than High Alarm settings. Try again!";

// A High box passes when the stored Low is less than or equal to it, and a Low box when it is less
// than or equal to the stored High, so equal limits are accepted. For example, with flow Low
// stored as 10, typing 5 in flow High passes the 0-100 range but fails 10 <= 5 and gets
// kHighRefusal. Delay is the only box with whole set.
const ValueBox kBoxes[] = {
    {ui::device_properties::flowAlarmHigh, "A,H,", "AH", false, [](const DeviceState& s) { return s.flowAlarmHigh; },
     [](DeviceState& s, double v) { s.flowAlarmHigh = v; }, 0, 100, nullptr,
     [](const DeviceState& s, double v) { return s.flowAlarmLow <= v; }, kHighRefusal,
     [](InfoPanelView& panel, const DeviceState& s) { panel.setFlowAlarmHigh(s.flowAlarmHigh, kDialogSpacing); }},
    {ui::device_properties::flowAlarmLow, "A,L,", "AL", false, [](const DeviceState& s) { return s.flowAlarmLow; },
     [](DeviceState& s, double v) { s.flowAlarmLow = v; }, 0, 100, nullptr,
     [](const DeviceState& s, double v) { return v <= s.flowAlarmHigh; }, kLowRefusal,
     [](InfoPanelView& panel, const DeviceState& s) { panel.setFlowAlarmLow(s.flowAlarmLow, kDialogSpacing); }},
    {ui::device_properties::flowAlarmDelay, "A,A,", "AA", true,
     [](const DeviceState& s) { return double(s.flowAlarmDelay); },
     [](DeviceState& s, double v) { s.flowAlarmDelay = roundHalfEven16(v); }, 0, 3600,
     "The value of the Delay must be \rwithin the range [0-3600] sec. Try again!", nullptr, nullptr,
     [](InfoPanelView& panel, const DeviceState& s) { panel.setFlowAlarmDelay(s.flowAlarmDelay, kDialogSpacing); }},
    {ui::device_properties::tempAlarmHigh, "TA,H,", "TAH", false, [](const DeviceState& s) { return s.tempAlarmHigh; },
     [](DeviceState& s, double v) { s.tempAlarmHigh = v; }, 0, 100, nullptr,
     [](const DeviceState& s, double v) { return s.tempAlarmLow <= v; }, kHighRefusal,
     [](InfoPanelView& panel, const DeviceState& s) { panel.setTempAlarmHigh(s.tempAlarmHigh, kDialogSpacing); }},
    {ui::device_properties::tempAlarmLow, "TA,L,", "TAL", false, [](const DeviceState& s) { return s.tempAlarmLow; },
     [](DeviceState& s, double v) { s.tempAlarmLow = v; }, 0, 100, nullptr,
     [](const DeviceState& s, double v) { return v <= s.tempAlarmHigh; }, kLowRefusal,
     [](InfoPanelView& panel, const DeviceState& s) { panel.setTempAlarmLow(s.tempAlarmLow, kDialogSpacing); }},
    {ui::device_properties::pressAlarmHigh, "PA,H,", "PAH", false,
     [](const DeviceState& s) { return s.pressAlarmHigh; }, [](DeviceState& s, double v) { s.pressAlarmHigh = v; }, 0,
     100, nullptr, [](const DeviceState& s, double v) { return s.pressAlarmLow <= v; }, kHighRefusal,
     [](InfoPanelView& panel, const DeviceState& s) { panel.setPressAlarmHigh(s.pressAlarmHigh, kDialogSpacing); }},
    {ui::device_properties::pressAlarmLow, "PA,L,", "PAL", false, [](const DeviceState& s) { return s.pressAlarmLow; },
     [](DeviceState& s, double v) { s.pressAlarmLow = v; }, 0, 100, nullptr,
     [](const DeviceState& s, double v) { return v <= s.pressAlarmHigh; }, kLowRefusal,
     [](InfoPanelView& panel, const DeviceState& s) { panel.setPressAlarmLow(s.pressAlarmLow, kDialogSpacing); }},
    {ui::device_properties::totalizerStartFlow, "T,F,", "TF", false,
     [](const DeviceState& s) { return s.totalizerStartFlow; },
     [](DeviceState& s, double v) { s.totalizerStartFlow = v; }, 0, 100,
     "The value of the Start Totalizer flow \rmust be in the range [0-100.0%FS]. Try again!", nullptr, nullptr,
     [](InfoPanelView& panel, const DeviceState& s) {
         // setTotalizerStart takes text, so the stored percentage is turned into text here.
         panel.setTotalizerStart(text(s.totalizerStartFlow), kDialogSpacing);
     }},
    {ui::device_properties::totalizerStopTotal, "T,L,", "TL", false,
     [](const DeviceState& s) { return s.totalizerStopVolume; },
     [](DeviceState& s, double v) { s.totalizerStopVolume = v; }, 0, std::numeric_limits<double>::infinity(),
     "The Stop Volume should \rnot be negative. Try again!", nullptr, nullptr,
     [](InfoPanelView& panel, const DeviceState& s) {
         // The infinite maximum means the range check refuses only negative stop volumes. The unit
         // comes from the device's unit code through dialogVolumeUnit.
         panel.setTotalizerStop(s.totalizerStopVolume, dialogVolumeUnit(s.engUnit), kDialogSpacing);
     }},
};

// Only the ASCII digits 0-9 count, which are the digit keys valueBoxTakesKey lets through.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

// Searches the nine-entry table in order and returns the first box whose control name matches.
const ValueBox* findValueBox(const Control& name)
{
    for (const ValueBox& box : kBoxes)
        if (name == box.name)
            return &box;
    return nullptr;
}

// The names come out in table order.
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

// A second period falls into the last branch, so "1.2.3" fails there. "." runs to the end without
// seeing a digit and fails on the return.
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
    // Each exit sets either refusal, or command and value, never both.
    ValueBoxEntry out;
    // Pasted text passes no key filter: it is held to the same keys here.
    for (QChar c : text) {
        // A pasted Backspace character passes this filter because valueBoxTakesKey takes 8.
        // isPlainNumber then refuses it as not a number.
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
    // Whole boxes are rounded before the range check, so the rounded number, not the typed one, is
    // what must lie within min and max.
    const double v = box.whole ? double(roundHalfEven16(typed)) : typed;
    // A value no setting could take is told the box's range; one the range allows but the other
    // limit of its pair does not is told the order.
    if (v < box.min || v > box.max) {
        // With no message of its own, the box's limits are shown through text(), the same
        // formatting the boxes use for values.
        out.refusal = box.rangeRefusal ? QString::fromLatin1(box.rangeRefusal)
                                       : QStringLiteral("The value must be between %1 and %2. Try again!")
                                             .arg(nxf::text(box.min), nxf::text(box.max));
        return out;
    }
    // The other limit is read from the device's stored state, not from the other box's unconfirmed
    // text.
    if (box.ordered && !box.ordered(state, v)) {
        out.refusal = QString::fromLatin1(box.orderRefusal);
        return out;
    }
    // The instrument takes the value as sent, so that is what is kept.
    const QString sent = box.whole ? wholeOrEmpty(v) : fmt_0_0(v);
    out.command = QString::fromLatin1(box.command) + sent;
    // For a decimal box the kept value is parsed from the sent text. A typed value with more
    // decimals than the "##0.0" format holds is kept at the format's precision.
    out.value = box.whole ? v : value(sent);
    return out;
}

// A refused entry puts this text back in the box.
QString storedText(const ValueBox& box, const DeviceState& state) { return text(box.stored(state)); }

} // namespace nxf
