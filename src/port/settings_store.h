#pragma once
// The per-user settings of the port and of the window, kept as texts in section "Properties" of
// the store "NXF Control Terminal" / "NXF Control Terminal", and the device path behind each of
// the port names Com1..Com16 in section "Ports".

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

namespace nxf {

namespace SettingKey {
inline const QString Settings = QStringLiteral("Settings");
inline const QString CommPort = QStringLiteral("CommPort");
inline const QString Handshaking = QStringLiteral("Handshaking");
inline const QString Echo = QStringLiteral("Echo");
inline const QString Interface = QStringLiteral("Interface");
inline const QString TimeSs = QStringLiteral("Time_ss");
inline const QString TimeSr = QStringLiteral("Time_sr");
inline const QString TimeMs = QStringLiteral("Time_ms");
inline const QString TimeMr = QStringLiteral("Time_mr");
inline const QString CurUnit = QStringLiteral("Cur_unit");
inline const QString ComMonitor = QStringLiteral("Com_monitor");
inline const QString DevInfo = QStringLiteral("Dev_info");
inline const QString TotUnit = QStringLiteral("Tot_unit");
} // namespace SettingKey

// Keys outside "Properties", by their full name.
namespace WindowKey {
inline const QString ViewSize = QStringLiteral("Window/View"); // "4" or "8" instruments at a time
} // namespace WindowKey

class SettingsStore {
public:
    static constexpr int PortCount = 16;

    // The user's own store.
    SettingsStore();
    // Any QSettings, for example an ini file of a test.
    explicit SettingsStore(std::unique_ptr<QSettings> settings);

    // The text of a "Properties" key, or its default when the key is absent. An empty default
    // ("Settings", "CommPort", "Handshaking") means: keep what the port already has.
    QString text(const QString& key) const;
    void setText(const QString& key, const QString& value);

    // Lenient number: text that is not a number gives 0.
    int number(const QString& key) const;
    void setNumber(const QString& key, int value);

    // "True" or "False" (in any case); any other text gives std::nullopt, which leaves the
    // caller's value as it was.
    std::optional<bool> flag(const QString& key) const;
    void setFlag(const QString& key, bool value);

    // Texts outside "Properties" by their full key ("Instrument/BackDoorOpen"); the fallback when
    // the key is absent.
    QString value(const QString& fullKey, const QString& fallback) const { return read(fullKey, fallback); }
    void setValue(const QString& fullKey, const QString& value) { settings_->setValue(fullKey, value); }

    // The device that port name "Com<n>" (1-16) opens.
    QString portPath(int n) const;
    // An empty path returns Com<n> to its default.
    void setPortPath(int n, const QString& path);
    static QString defaultPortPath(int n);

    // Empty when the store was read as it is; otherwise a warning naming the file that could not
    // be read or is damaged, and that the defaults are used instead.
    QString readProblem() const;

    // Writes pending changes; false when the store cannot be written.
    bool sync();
    QString fileName() const { return settings_->fileName(); }

private:
    QString read(const QString& fullKey, const QString& fallback) const;

    std::unique_ptr<QSettings> settings_;
};

} // namespace nxf
