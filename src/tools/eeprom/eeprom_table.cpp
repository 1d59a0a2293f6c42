/*
 * Maps the table's 109 entry indexes to memory locations and back, keeps each entry's blank-padded
 * location and value fields, and turns them into the file's quoted CR LF lines and the dialogs'
 * text. It also parses a file back into a table. Indexes 0-72 are their own locations, 74-108 are
 * locations 100-134 (index plus 26), and 73 holds none. EepromFileReader, a friend of EepromTable,
 * fills entries_ directly and stops at the first refused line, giving its 1-based number and the
 * reason. The two location lists are built once and kept in function statics.
 */
#include "tools/eeprom/eeprom_table.h"

#include "common/wire_text.h"

namespace nxf {

namespace {

// Pads with blanks up to width but never cuts: "7" at width 3 gives "7  ", and a 31-character
// reply at width 30 stays whole.
QString padded(const QString& text, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '));
}

// Exported gives 0-72 and 100-134, 108 locations; imported starts at 1 and skips 3 and 7, 105
// locations.
QList<int> locations(bool imported)
{
    QList<int> list;
    for (int l = imported ? 1 : 0; l <= 72; ++l)
        if (!imported || (l != 3 && l != 7))
            list << l;
    for (int l = 100; l <= 134; ++l)
        list << l;
    return list;
}

QString displayLine(const EepromEntry& e) { return e.location + QString(10, QLatin1Char(' ')) + e.value; }

} // namespace

std::optional<int> EepromTable::locationAt(int index)
{
    if (index < 0 || index >= kEntries || index == kGapIndex)
        return std::nullopt;
    // Below the gap an index is its own location; above it, index 74 gives 100 and 108 gives 134.
    return index < kGapIndex ? index : index + 26;
}

// The inverse of locationAt: 100 gives 74 and 134 gives 108. Locations 73-99 and anything past 134
// give nothing, so no location reaches the empty entry.
std::optional<int> EepromTable::entryOf(int location)
{
    if (location >= 0 && location <= 72)
        return location;
    if (location >= 100 && location <= 134)
        return location - 26;
    return std::nullopt;
}

const QList<int>& EepromTable::exportedLocations()
{
    static const QList<int> list = locations(false);
    return list;
}

const QList<int>& EepromTable::importedLocations()
{
    static const QList<int> list = locations(true);
    return list;
}

void EepromTable::setReply(int location, const QString& reply)
{
    const std::optional<int> index = entryOf(location);
    if (!index)
        return;
    entries_[*index] = {padded(QString::number(location), kLocationWidth), padded(reply, kValueWidth)};
}

QString EepromTable::valueField(int location) const
{
    const std::optional<int> index = entryOf(location);
    return index ? entries_[*index].value : QString();
}

std::optional<EepromTable::Uncarriable> EepromTable::uncarriable() const
{
    // Only value fields are checked, in index order, so the first hit is the lowest entry, and the
    // gap entry is skipped. Codes below 32 and 127 are control characters, and above 255 has no
    // single byte.
    for (int index = 0; index < kEntries; ++index) {
        const std::optional<int> location = locationAt(index);
        if (!location)
            continue;
        for (const QChar c : entries_[index].value) {
            const ushort u = c.unicode();
            if (u < 32 || u == 127 || u > 255 || c == u'"')
                return Uncarriable{*location, c};
        }
    }
    return std::nullopt;
}

QByteArray EepromTable::fileBytes() const
{
    QByteArray bytes;
    // All 109 entries are written, the empty gap entry too, as two empty quoted fields and CR LF.
    for (const EepromEntry& e : entries_)
        bytes += '"' + toWire(e.location) + "\",\"" + toWire(e.value) + "\"\r\n";
    return bytes;
}

QString EepromTable::display(int entries) const
{
    // With entries clamped to 0-109, the first block shows indexes 0-73, gap included. The second
    // header appears only from index 74 on: 80 entries give 74 lines, the header, then indexes
    // 74-79.
    entries = qBound(0, entries, kEntries);
    QStringList lines{QStringLiteral("[Gas Independent Variables]"), QString()};
    for (int i = 0; i < qMin(entries, kGapIndex + 1); ++i)
        lines << displayLine(entries_[i]);
    if (entries > kGapIndex + 1) {
        lines << QStringLiteral("[Gas Dependent Variables]") << QString();
        for (int i = kGapIndex + 1; i < entries; ++i)
            lines << displayLine(entries_[i]);
    }
    return lines.join(QLatin1Char('\n'));
}

struct EepromFileReader {
    static EepromFileRead read(const QByteArray& bytes)
    {
        QList<QByteArray> lines = bytes.split('\n');
        // A last line end leaves one empty piece after it. One empty line after the table is what
        // a text editor adds on saving; it holds no entry. A second one is refused as any line is.
        if (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
            // For "a\r\n\r\n" the split gives "a\r", "\r" and ""; both trailing pieces go, leaving
            // one line.
            if (lines.size() > 1 && (lines.last().isEmpty() || lines.last() == "\r"))
                lines.removeLast();
        }
        EepromTable table;
        for (int i = 0; i < lines.size(); ++i) {
            const int lineNo = i + 1;
            if (i >= EepromTable::kEntries)
                return {std::nullopt, lineNo,
                        QStringLiteral("the file holds more than %1 entries").arg(EepromTable::kEntries)};
            QByteArray line = lines[i];
            if (line.endsWith('\r'))
                line.chop(1);
            const std::optional<EepromEntry> entry = record(fromWire(line));
            if (!entry)
                return {std::nullopt, lineNo,
                        QStringLiteral("it is not a record of two quoted fields (\"location\",\"value\")")};
            for (const QString& field : {entry->location, entry->value})
                if (hasControlChars(field))
                    return {std::nullopt, lineNo,
                            QStringLiteral("it contains a line break or another control character")};
            const std::optional<int> location = EepromTable::locationAt(i);
            const QString expected = location ? QString::number(*location) : QString();
            // The location must be the number, left-aligned, with any number of trailing blanks;
            // index 74 expects "100". The gap line's field may be empty or blanks only.
            if (entry->location.trimmed() != expected || (!expected.isEmpty() && entry->location.startsWith(u' ')))
                return {std::nullopt, lineNo,
                        expected.isEmpty()
                            ? QStringLiteral("its location field \"%1\" should be empty").arg(entry->location)
                            : QStringLiteral("its location field \"%1\" does not match the line (location %2)")
                                  .arg(entry->location, expected)};
            // The value field is kept as decoded, padding included, so writing it back reproduces
            // it.
            table.entries_[i] = *entry;
        }
        if (lines.size() < EepromTable::kEntries)
            return {std::nullopt, int(lines.size()) + 1,
                    QStringLiteral("the file ends before it; an EEPROM table has %1 lines").arg(EepromTable::kEntries)};
        return {table, 0, QString()};
    }

    // "location","value": each field in double quotes, no quote inside.
    static std::optional<EepromEntry> record(const QString& line)
    {
        if (line.size() < 5 || !line.startsWith(u'"') || !line.endsWith(u'"'))
            return std::nullopt;
        const qsizetype close = line.indexOf(u'"', 1);
        if (close < 0 || line.mid(close, 3) != QLatin1String("\",\""))
            return std::nullopt;
        // The value runs from after "," up to the final quote: for "12","ab" close is 3, and the
        // value is the two characters from index 6.
        const QString value = line.mid(close + 3, line.size() - close - 4);
        if (value.contains(u'"'))
            return std::nullopt;
        return EepromEntry{line.mid(1, close - 1), value};
    }
};

EepromFileRead readEepromFile(const QByteArray& bytes) { return EepromFileReader::read(bytes); }

} // namespace nxf
