#pragma once
// The value boxes of the device properties dialog's Totalizer and Alarm tabs: which keys they
// take, the range each allows, the command and acknowledgement of each, and the information panel
// line a confirmed value rewrites. Pure rules; the exchange is DeviceSettingsTabs'.

#include "common/control.h"
#include "registry/device_table.h"
#include "registry/info_panel_view.h"

#include <QString>
#include <QStringList>

namespace nxf {

struct ValueBox {
    Control name;        // its text box
    const char* command; // unframed, before the value
    const char* ack;     // the reply starts with it
    bool whole;          // a whole number sent as "####" (else "##0.0")
    double (*stored)(const DeviceState&);
    void (*store)(DeviceState&, double);
    // The box's own limits; a value outside them is refused with `rangeRefusal`, or when that is
    // null with "The value must be between <min> and <max>. Try again!".
    double min;
    double max;
    const char* rangeRefusal;
    // For a limit of an alarm pair, whether v stays on its side of the other limit as the device
    // holds it (null for the other boxes); a value on the wrong side is refused with
    // `orderRefusal`.
    bool (*ordered)(const DeviceState&, double v);
    const char* orderRefusal;
    // Rewrites its information panel line from the current device's state, spaced as the dialog
    // writes it.
    void (*showOnPanel)(InfoPanelView& panel, const DeviceState& s);
};

// The box of that control name, or null.
const ValueBox* findValueBox(const Control& name);
ControlList valueBoxNames();

// Keys a value box takes: the digits, the period and Backspace (8). Enter (13) sends.
inline constexpr int kEnterKey = 13;
inline constexpr int kBackspaceKey = 8;
bool valueBoxTakesKey(int keyCode);
// The message for any other key.
QString keyRefusal(int keyCode);

// A text of digits with at most one period and at least one digit: what the keys of a value box
// can make of a number. Empty text, "." or "1.2.3" are not numbers.
bool isPlainNumber(const QString& text);
inline const QString kNotANumber = QStringLiteral("The value must be a number, such as 12.5. Try again!");

// What Enter does with the text of a box for a device in this state: a refusal to show (the box
// then shows the stored value again), or the command to send and the value the instrument takes
// from it.
struct ValueBoxEntry {
    QString refusal;
    QString command; // unframed
    double value = 0.0;
};
ValueBoxEntry enterValue(const ValueBox& box, const QString& text, const DeviceState& state);

// The text a box shows for the stored value.
QString storedText(const ValueBox& box, const DeviceState& state);

} // namespace nxf
