#pragma once
// The port settings string "speed,parity letter,data bits,stop bits" as the properties dialog
// splits and joins it, for example "9600,N,8,1" or "19200,E,7,1.5".

#include <QString>
#include <QStringList>
#include <optional>

namespace nxf {

// The parity entries in the order the dialog lists them; a settings string carries the first
// letter of one of them.
const QStringList& parityNames();

// Position in parityNames() of the entry whose first letter is `letter` (either case), or
// std::nullopt for any other text.
std::optional<int> parityIndexForLetter(const QString& letter);

struct SettingsParts {
    QString speed;
    QString parityLetter;
    QString dataBits;
    QString stopBits;
    // Position in parityNames() selected by the letter; std::nullopt leaves the parity as it was.
    std::optional<int> parityIndex;
};

// Splits from the end by position, so a speed of any length fits: the stop bits are the last one
// character, or three when the text holds a "." (1.5); data bits and parity sit two and four
// characters before them. Pieces that fall outside a short text come back empty.
SettingsParts splitSettings(const QString& settings);

// trimmed speed + "," + first letter of the parity name + "," + trimmed data bits + ","
// + trimmed stop bits. An empty parity name leaves the letter out (the port then refuses the text).
QString joinSettings(const QString& speed, const QString& parityName, const QString& dataBits, const QString& stopBits);

} // namespace nxf
