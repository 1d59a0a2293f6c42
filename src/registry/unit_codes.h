#pragma once
// The engineering unit codes 0-9 and the relay assignment codes 0-8 with the texts that go with
// them on the line and on screen.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace nxf {

inline constexpr int kEngUnitCodes = 10; // 0-9; 9 is the user-defined unit
inline constexpr int kRelayCodes = 9;    // 0-8

// Engineering units. Texts are empty for a code outside 0-9.
// The unit text an instrument reports after "U" in its "u,s" reply: "%", "L/min", ... "UD".
QString engUnitReplyText(int code);
// The code of a reported unit text, matched exactly; nothing for a text not in the table.
std::optional<qint16> engUnitFromReplyText(const QString& unitText);
// The item of the properties dialog's unit list, padded with blanks to six characters.
QString engUnitListItem(int code);
QStringList engUnitListItems();
// The totalizer (volume) unit suffix, leading blanks included: " %FS*sec.", "  L", ...
QString volumeUnitText(int code);
// The unit text shown after readings and in the info panel: "%F.S.", "L/min", ... "UD".
QString engUnitText(int code);
// How many of the unit one SLPM is (60 for L/h); nothing for % of full scale and the user unit,
// which have no fixed factor, and for a code outside 0-9.
std::optional<double> engUnitPerSlpm(int code);

// Relay assignments. Texts are empty (letter null) for a code outside 0-8.
// The letter of the relay status reply: N T H L R A B C D.
QChar relayLetter(int code);
// The code of a status reply letter (upper case, exactly one character).
std::optional<qint16> relayCodeFromLetter(const QString& letter);
// The text shown in the information panel: "No Action", ..., "Range between H & L", ...
QString relayText(int code);
// The same as a caption for a control that reads "&" as a mnemonic marker
// ("Range between H && L").
QString relayCaption(int code);

} // namespace nxf
