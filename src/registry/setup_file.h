#pragma once
// setup.dat, the device table file in the program's directory. One line per configured device, in
// position order, ended by CR LF:
//     "number","address","name",alarmScanSeconds,userUnitFactor,userUnitTimeBase,userUnitDensity,commEnabled
// 8-bit Latin-1 text, written without escaping; numbers in plain decimal with a period whatever
// the locale.
//
// Reading keeps every line that makes a sound entry and skips the others with a problem naming the
// line: wrong number of fields, an unclosed double quote, a number that does not read, an invalid,
// repeated or empty address or number, or more than 64 devices. Skipped and blank lines take no
// position, so the loaded devices are always positions 1..deviceCount. A missing file is an empty
// table.

#include "common/program_dir.h"
#include "registry/device_table.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace nxf {

inline constexpr char kSetupFileName[] = "setup.dat";
// The largest setup.dat read. The writer's longest line is three quoted texts, four 16-bit numbers
// of at most six characters, a factor written without exponent (at most 309 digits, a sign and a
// point), seven commas and CR LF: about 350 bytes beside the texts. 64 lines of 1 KiB leave room
// for long names and hand-edited blanks; anything larger is not a device table.
inline constexpr qint64 kSetupFileMaxBytes = 64 * 1024;
// How many problems of a bad file a message lists before it says how many more there are.
inline constexpr int kProblemsShown = 5;

QString setupFilePath(const QString& directory);

// Empty when `text` can be kept in a text field of setup.dat; otherwise a sentence for the user,
// such as "The name must not contain a double quote (\").", naming `field`.
QString storableTextProblem(const QString& field, const QString& text);
// Empty when the entry can be written as it is; otherwise why not.
QString entryProblem(const DeviceEntry& entry);

// One item of the main window's current-device list: shown text and position as item data.
struct DeviceListItem {
    QString text;
    int position = 0;
    bool operator==(const DeviceListItem&) const = default;
};

// The device table held in the bytes of a setup.dat: the entries of its sound lines in file order
// and one problem for each line skipped. Lines end at LF, with or without a CR before it.
struct DeviceTableText {
    std::vector<DeviceEntry> entries;
    QStringList problems;
};
DeviceTableText parseDeviceTable(const QByteArray& bytes);

// The line setup.dat keeps for an entry, CR LF included. Only for an entry without entryProblem.
QByteArray setupFileLine(const DeviceEntry& entry);

struct DeviceTableLoad {
    std::vector<DeviceListItem> items; // in position order
    QStringList problems;              // lines not used, one sentence each, for the user
    QString failure;                   // why the file was not read at all (the table is then empty)
};

struct DeviceTableSave {
    bool ok = false;
    int linesWritten = 0;
    QString error; // set when !ok; the previous file is then unchanged
};

// Start-up: fills `devices` from the file (every other entry free), sets `deviceCount`, gives
// each loaded device DeviceState::loaded() and clears the pending unit and gas table marks.
DeviceTableLoad loadDeviceTable(DeviceRegistry& registry, const QString& directory = programDir());
// The same from a table file of any name, as the program without a window is given one.
DeviceTableLoad loadDeviceTableFile(DeviceRegistry& registry, const QString& path);

// Replaces the file with the configured entries in position order, at most `count` lines (and
// never more than 64). An entry that cannot be written (see entryProblem) fails the whole save.
// The file is replaced in one step, so a failed save leaves the previous one as it was.
DeviceTableSave saveDeviceTable(DeviceRegistry& registry, int count, const QString& directory = programDir());

// The first kProblemsShown problems, one a line, and "... and N more problems." after them, so a
// message about a file of any size stays small.
QString summarizeProblems(const QStringList& problems);

// When the program keeps its files in `directory` because it cannot write `executableDir`, and
// setup.dat lies only beside the executable: a sentence saying why the table is empty and what to
// do. Empty otherwise.
QString setupFileElsewhere(const QString& directory, const QString& executableDir);

// Whether setup.dat on disk is no longer what the registry last loaded, saved or re-read.
bool setupFileChanged(const DeviceRegistry& registry, const QString& directory = programDir());

// Removes the temporary files a save killed half-way leaves beside setup.dat ("setup.dat." and
// six letters or digits): only regular files, and only those older than a minute, so a save
// another copy is making at this moment keeps its file. Returns how many were removed.
int removeStaleSaveFiles(const QString& directory = programDir());

// Undoes unsaved edits of the entries: re-reads the file into `devices` and sets `deviceCount`;
// touches nothing else. Each line goes back to the position it was loaded into or saved from, so
// gaps left by a confirmed removal stay gaps and positions keep their meaning; entries that are
// not in the file become free. When the file exists but cannot be read the table is left as it is.
QStringList reloadDeviceTable(DeviceRegistry& registry, const QString& directory = programDir());

} // namespace nxf
