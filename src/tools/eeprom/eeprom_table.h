#pragma once
// An instrument's EEPROM table as exported to and imported from an ".epr" file: 109 entries,
// index 0-108, each a location field and a value field. Entries 0-72 hold memory locations 0-72
// (the gas independent variables), entry 73 is empty, entries 74-108 hold locations 100-134 (the
// gas dependent variables of the selected gas table).
//
// The file has one line per entry, in order, no header: the two fields in double quotes, separated
// by a comma, ended by CR LF; the location left-aligned and filled with blanks to 3 characters, the
// value (the instrument's reply) to 30. Text is 8-bit, one character per byte, as on the line.

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace nxf {

struct EepromEntry {
    QString location; // as in the file, blank-padded
    QString value;    // as in the file, blank-padded; written back exactly so
    bool operator==(const EepromEntry&) const = default;
};

class EepromTable {
public:
    static constexpr int kEntries = 109;
    static constexpr int kGapIndex = 73;
    static constexpr int kLocationWidth = 3;
    static constexpr int kValueWidth = 30;

    // The memory location of entry `index`; nothing for the empty entry 73 or an index outside.
    static std::optional<int> locationAt(int index);
    // The entry that holds `location`; nothing for a location not in the table.
    static std::optional<int> entryOf(int location);
    // What an export reads: 0-72, then 100-134.
    static const QList<int>& exportedLocations();
    // What an import writes: 1-72 except 3 and 7, then 100-134. Location 0 (the address) and the
    // read-only 3 and 7 are never written.
    static const QList<int>& importedLocations();

    // Stores the reply read from `location` as its entry's fields.
    void setReply(int location, const QString& reply);
    // The value field of `location`'s entry exactly as held (padding included).
    QString valueField(int location) const;
    const EepromEntry& entry(int index) const { return entries_.at(index); }

    // A value the file cannot carry: the format has no escape, so a double quote would end its
    // field early, a control character would break its line (and the reader refuses both), and a
    // character beyond 8 bits has no byte. The first such location and character, or nothing when
    // the whole table can be saved.
    struct Uncarriable {
        int location;
        QChar character;
    };
    std::optional<Uncarriable> uncarriable() const;
    // The file's bytes: 109 lines ended by CR LF. Faithful only when uncarriable() is nothing.
    QByteArray fileBytes() const;
    // The table display of both dialogs; while a table is read, its first `entries` entries (those
    // read so far).
    QString display(int entries = kEntries) const;

    bool operator==(const EepromTable&) const = default;

private:
    friend struct EepromFileReader;
    std::array<EepromEntry, kEntries> entries_{};
};

// A file read for an import: the table, or the first line that keeps it from being imported and
// why. Refused: a line that is not a record of two quoted fields, a location field that does not
// match its line, a control character in a field (it would put a second command on the line), a
// file with more or fewer than 109 entries. One empty line (LF or CR LF) after the last entry is no
// entry: text editors add it.
struct EepromFileRead {
    std::optional<EepromTable> table;
    int line = 0; // 1-based; the line refused
    QString problem;
};

EepromFileRead readEepromFile(const QByteArray& bytes);

} // namespace nxf
