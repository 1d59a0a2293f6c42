#include "port/settings_string.h"

namespace nxf {

const QStringList& parityNames()
{
    static const QStringList names = {QStringLiteral("Even"), QStringLiteral("Odd"), QStringLiteral("None"),
                                      QStringLiteral("Mark"), QStringLiteral("Space")};
    return names;
}

std::optional<int> parityIndexForLetter(const QString& letter)
{
    // The port reports the letter in upper case and older stored settings carry it in lower case;
    // both must select the entry, or reopening the dialog would lose the parity.
    if (letter.size() != 1)
        return std::nullopt;
    const auto& names = parityNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].startsWith(letter, Qt::CaseInsensitive))
            return i;
    return std::nullopt;
}

std::optional<SettingsParts> splitSettings(const QString& settings)
{
    const QStringList fields = settings.split(u',');
    if (fields.size() != 4)
        return std::nullopt;
    SettingsParts parts;
    parts.speed = fields[0].trimmed();
    parts.parityLetter = fields[1].trimmed();
    parts.dataBits = fields[2].trimmed();
    parts.stopBits = fields[3].trimmed();
    parts.parityIndex = parityIndexForLetter(parts.parityLetter);
    return parts;
}

QString joinSettings(const QString& speed, const QString& parityName, const QString& dataBits, const QString& stopBits)
{
    return speed.trimmed() + u',' + parityName.left(1) + u',' + dataBits.trimmed() + u',' + stopBits.trimmed();
}

} // namespace nxf
