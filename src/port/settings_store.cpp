/*
 * Wraps a QSettings and answers every read with text. Keys of the "Properties" section are
 * prefixed with "Properties/", and a key that is absent reads as its entry in a fixed table of
 * defaults, or as empty text when it has none. Numbers and flags are parsed from that text. Device
 * paths live under "Ports/ComN", and only paths that differ from the platform default are stored.
 * Writes stay pending in QSettings until sync().
 */
#include "port/settings_store.h"

#include "common/number_text.h"

#include <QDir>
#include <QHash>

namespace nxf {

namespace {

const QString AppName = QStringLiteral("NXF Control Terminal");

QString defaultText(const QString& key)
{
    // Built once, on the first call. Keys not listed here, such as Settings, CommPort and
    // Handshaking, get the empty QString from value().
    static const QHash<QString, QString> defaults = {
        {SettingKey::Echo, QStringLiteral("False")}, {SettingKey::Interface, QStringLiteral("True")},
        {SettingKey::TimeSs, QStringLiteral("1")},   {SettingKey::TimeSr, QStringLiteral("4")},
        {SettingKey::TimeMs, QStringLiteral("1")},   {SettingKey::TimeMr, QStringLiteral("4")},
        {SettingKey::CurUnit, QStringLiteral("1")},  {SettingKey::ComMonitor, QStringLiteral("0")},
        {SettingKey::DevInfo, QStringLiteral("0")},  {SettingKey::TotUnit, QStringLiteral("1")},
    };
    return defaults.value(key);
}

QString propertiesKey(const QString& key) { return QStringLiteral("Properties/") + key; }
QString portKey(int n) { return QStringLiteral("Ports/Com%1").arg(n); }

} // namespace

SettingsStore::SettingsStore() : SettingsStore(std::make_unique<QSettings>(AppName, AppName)) {}

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {}

QString SettingsStore::read(const QString& fullKey, const QString& fallback) const
{
    const QVariant v = settings_->value(fullKey);
    // An invalid variant means the key is not in the store; a key stored with empty text is valid
    // and returns empty text.
    if (!v.isValid())
        return fallback;
    // An ini file edited by hand may hold "9600,N,8,1" without quotes, which reads back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

QString SettingsStore::readProblem() const
{
    QString what;
    // The switch covers all three QSettings statuses, so `what` is always set when this point is
    // passed.
    switch (settings_->status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        what = QStringLiteral("cannot be read");
        break;
    case QSettings::FormatError:
        what = QStringLiteral("is damaged");
        break;
    }
    return QStringLiteral("The settings file %1 %2. The default settings are used instead (among them RS-232 "
                          "point to point on Com1), and changes may not be kept.")
        .arg(QDir::toNativeSeparators(settings_->fileName()), what);
}

QString SettingsStore::text(const QString& key) const { return read(propertiesKey(key), defaultText(key)); }

void SettingsStore::setText(const QString& key, const QString& value)
{
    settings_->setValue(propertiesKey(key), value);
}

int SettingsStore::number(const QString& key) const { return lenientInt(text(key)); }

void SettingsStore::setNumber(const QString& key, int value) { setText(key, QString::number(value)); }

std::optional<bool> SettingsStore::flag(const QString& key) const
{
    // Trimmed, so " true " counts as true; "1" or "yes" give nullopt.
    const QString t = text(key).trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

void SettingsStore::setFlag(const QString& key, bool value)
{
    setText(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

QString SettingsStore::defaultPortPath(int n)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    // Com numbers start at 1 and Unix tty numbers at 0: Com1 gives /dev/ttyS0 and Com3 gives
    // /dev/ttyS2. On Windows, Com3 gives COM3.
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

QString SettingsStore::portPath(int n) const
{
    const QString path = read(portKey(n), QString()).trimmed();
    // A stored path that is blank or only spaces falls back to the default, as if absent.
    return path.isEmpty() ? defaultPortPath(n) : path;
}

void SettingsStore::setPortPath(int n, const QString& path)
{
    const QString p = path.trimmed();
    // Storing the default is the same as removing the key. For example, on Unix setPortPath(1,
    // "/dev/ttyS0") removes "Ports/Com1", so the store keeps only paths that differ from the
    // default.
    if (p.isEmpty() || p == defaultPortPath(n))
        settings_->remove(portKey(n));
    else
        settings_->setValue(portKey(n), p);
}

bool SettingsStore::sync()
{
    settings_->sync();
    // The status is read after sync(), so it reports whether this write succeeded.
    return settings_->status() == QSettings::NoError;
}

} // namespace nxf
