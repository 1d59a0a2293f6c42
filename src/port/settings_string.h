#pragma once
// The port settings string "speed,parity letter,data bits,stop bits", for example "9600,N,8,1" or
// "19200,E,7,1.5": split here for the port, which checks each value, and for the properties
// dialog, which shows them in its boxes and joins them again.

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

// The four comma-separated fields, each trimmed; nothing when the text does not have exactly four.
// The values are not checked here.
std::optional<SettingsParts> splitSettings(const QString& settings);

// trimmed speed + "," + first letter of the parity name + "," + trimmed data bits + ","
// + trimmed stop bits. An empty parity name leaves the letter out (the port then refuses the text).
QString joinSettings(const QString& speed, const QString& parityName, const QString& dataBits, const QString& stopBits);

} // namespace nxf
