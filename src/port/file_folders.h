#pragma once
// Where a file box opens: in the folder the user last chose a file of the same kind (kept between
// runs in section "Folders" of the settings store), otherwise where the caller proposes. The kind
// is the extension of the first pattern of the box's filter ("Log Files (*.TLG *.tlg)" is "tlg"),
// so each log and the EEPROM tables keep a folder of their own.

#include <QString>

namespace nxf {

class SettingsStore;

class FileFolders {
public:
    explicit FileFolders(SettingsStore& store) : store_(store) {}

    static QString kindOf(const QString& filter);

    // The path to open the box at: `proposed` (a file or a folder) moved into the remembered
    // folder when that still exists. A proposed folder that does not exist yet is created, so the
    // box opens where the file is proposed.
    QString propose(const QString& filter, const QString& proposed) const;
    // The user chose `path` in a box with `filter`: its folder is remembered for the kind.
    void remember(const QString& filter, const QString& path);

private:
    SettingsStore& store_;
};

} // namespace nxf
