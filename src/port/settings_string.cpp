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

namespace {

// Characters `count` long from the 1-based `position`, empty where the text does not reach.
QString piece(const QString& s, qsizetype position, qsizetype count)
{
    if (position < 1 || count <= 0 || position > s.size())
        return {};
    return s.mid(position - 1, count);
}

} // namespace

SettingsParts splitSettings(const QString& settings)
{
    const qsizetype len = settings.size();
    const qsizetype w = settings.contains(u'.') ? 2 : 0;
    SettingsParts parts;
    parts.speed = piece(settings, 1, len - 6 - w);
    parts.parityLetter = piece(settings, len - 4 - w, 1);
    parts.dataBits = piece(settings, len - 2 - w, 1);
    parts.stopBits = len >= 1 + w ? settings.right(1 + w) : QString();
    parts.parityIndex = parityIndexForLetter(parts.parityLetter);
    return parts;
}

QString joinSettings(const QString& speed, const QString& parityName, const QString& dataBits, const QString& stopBits)
{
    return speed.trimmed() + u',' + parityName.left(1) + u',' + dataBits.trimmed() + u',' + stopBits.trimmed();
}

} // namespace nxf
