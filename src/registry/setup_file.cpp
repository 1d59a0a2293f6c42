/*
 * Reads, writes and re-reads the device table file. Reading runs readRegularFile, then
 * parseDeviceTable, which cuts the bytes into LF-ended lines, decodes each as Latin-1 and hands
 * each non-blank one to takeLine; takeLine parses it with splitFields, readInt16, readDecimal and
 * entryProblem, then refuses an address or number already taken. loadDeviceTableFile puts the
 * entries at positions 1..n; saveDeviceTable writes the configured entries through setupFileLine
 * into a QSaveFile; reloadDeviceTable puts each line back at the position it came from. Each of
 * the three records setupFileStamp (and filePositions, which the re-read depends on), and
 * setupFileChanged compares the file on disk against that stamp.
 */
#include "registry/setup_file.h"

#include "common/number_text.h"
#include "common/regular_file.h"
#include "common/wire_text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace nxf {

namespace {

// Matches what setupFileLine writes: three quoted texts, then four whole numbers and the factor.
constexpr int kFieldCount = 8;

// Why `text` cannot stand in a text field of the file, as a clause; empty when it can.
QString textClause(const QString& field, const QString& text)
{
    // Checked in this order, so a text with both a quote and a tab reports the quote. Fields are
    // quoted without escaping, so an inner quote would end the field early on reading; characters
    // above 255 would not survive the Latin-1 decoding in parseDeviceTable.
    if (text.contains(u'"'))
        return QStringLiteral("the %1 must not contain a double quote (\")").arg(field);
    if (hasControlChars(text))
        return QStringLiteral("the %1 must not contain control characters such as tabs or line breaks").arg(field);
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 255; }))
        return QStringLiteral("the %1 must not contain characters outside the Western European (Latin-1) "
                              "character set")
            .arg(field);
    return {};
}

// The fields of one line: a field that begins with a double quote runs to the next one and keeps
// any comma inside it; other fields end at a comma and lose their surrounding blanks.
struct SplitLine {
    QStringList fields;
    QString error;
};

// Only space and tab count; trimmed() on unquoted fields removes any whitespace.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Each pass of the loop takes one field. A trailing comma yields a final empty field, and a blank
// line yields one empty field: `"a, b" , 7,` gives "a, b", "7" and "".
SplitLine splitFields(const QString& line)
{
    SplitLine out;
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i < n && line[i] == u'"') {
            // There is no escape for a doubled quote: `"a""b"` gives the field "a" and then stops
            // with "text follows a closing double quote".
            const qsizetype close = line.indexOf(u'"', i + 1);
            if (close < 0) {
                out.error = QStringLiteral("a double quote is not closed");
                return out;
            }
            out.fields << line.mid(i + 1, close - i - 1);
            i = close + 1;
            while (i < n && isBlank(line[i]))
                ++i;
            if (i < n && line[i] != u',') {
                out.error = QStringLiteral("text follows a closing double quote");
                return out;
            }
        } else {
            qsizetype comma = line.indexOf(u',', i);
            if (comma < 0)
                comma = n;
            out.fields << line.mid(i, comma - i).trimmed();
            i = comma;
        }
        if (i >= n)
            return out;
        ++i; // the comma
    }
}

// Plain decimal, optionally with an exponent; never the locale's separators.
std::optional<double> readDecimal(const QString& t)
{
    // from_chars refuses a leading '+', so it is dropped first. Blanks inside a quoted number are
    // not trimmed, so `" 5"` does not read.
    QByteArray bytes = t.toLatin1();
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    double v = 0.0;
    const char* end = bytes.constData() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.constData(), end, v);
    // Refuses text left after the number ("1.5x"), out-of-range values, and the "inf" and "nan"
    // that from_chars would otherwise accept.
    if (bytes.isEmpty() || ec != std::errc() || ptr != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A whole-number field, read like every numeric field from its decimal text ("1.0" is 1) and
// rounded half to even; nothing when it is not a number or does not fit 16 bits.
std::optional<qint16> readInt16(const QString& t)
{
    const std::optional<double> v = readDecimal(t);
    // The bounds are the halfway points of the 16-bit range: -32768.5 passes and rounds to even
    // -32768, while 32767.5 would round to even 32768 and is refused.
    if (!v || *v < -32768.5 || *v >= 32767.5)
        return std::nullopt;
    return roundHalfEven16(*v);
}

// The shortest decimal text that reads back as exactly x, never with an exponent.
QByteArray decimalText(double x)
{
    // Catches -0.0 too, so a negative zero is written as "0".
    if (x == 0.0)
        return "0";
    // With 'f' and the shortest form, 1e-5 is written as "0.00001", which readDecimal reads back
    // to the same double.
    return QByteArray::number(x, 'f', QLocale::FloatingPointShortest);
}

// No escaping: relies on entryProblem having refused double quotes.
QByteArray quoted(const QString& text) { return '"' + toWire(text) + '"'; }

// The entry of one line of the file, or why the line does not make one.
struct LineEntry {
    DeviceEntry entry;
    QString problem;
};

// Problems are found in this order, each ending the parse: a split error, the field count (seven
// fields give "7 fields instead of 8"), the whole numbers in field order, the factor, and last
// entryProblem.
LineEntry parseLine(const QString& line)
{
    LineEntry out;
    const SplitLine split = splitFields(line);
    if (!split.error.isEmpty()) {
        out.problem = split.error;
        return out;
    }
    const QStringList& f = split.fields;
    if (f.size() != kFieldCount) {
        out.problem = QStringLiteral("%1 fields instead of %2").arg(f.size()).arg(kFieldCount);
        return out;
    }
    DeviceEntry& e = out.entry;
    e.number = f[0];
    e.address = f[1];
    e.name = f[2];
    // Binds each whole-number target to its message name and its text; the factor in field 4 is a
    // decimal and is read separately.
    struct Whole {
        qint16* field;
        const char* what;
        const QString& text;
    };
    const Whole wholes[] = {
        {&e.alarmScanSeconds, "alarm scan seconds", f[3]},
        {&e.userUnitTimeBase, "user unit time base", f[5]},
        {&e.userUnitDensity, "user unit density", f[6]},
        {&e.commEnabled, "communication setting", f[7]},
    };
    for (const Whole& w : wholes) {
        const std::optional<qint16> v = readInt16(w.text);
        if (!v) {
            // The first bad number ends the parse; the partly filled entry is never used because a
            // problem is set.
            out.problem =
                QStringLiteral("the %1 \"%2\" is not a number from -32768 to 32767").arg(QLatin1String(w.what), w.text);
            return out;
        }
        *w.field = *v;
    }
    const std::optional<double> factor = readDecimal(f[4]);
    if (!factor) {
        out.problem = QStringLiteral("the user unit factor \"%1\" is not a decimal number").arg(f[4]);
        return out;
    }
    e.userUnitFactor = *factor;
    out.problem = entryProblem(e);
    return out;
}

struct FileContents {
    std::vector<DeviceEntry> entries;
    QStringList problems;
    QString failure; // set when the file exists but could not be read
    FileStamp stamp;
};

QString lineProblem(int lineNo, const QString& what)
{
    return QStringLiteral("%1, line %2: %3; the line was skipped.")
        .arg(QLatin1String(kSetupFileName))
        .arg(lineNo)
        .arg(what);
}

// Adds the entry of one non-blank line, or the reason it cannot be taken.
void takeLine(DeviceTableText& out, int lineNo, const QString& line)
{
    // Repeats are checked only against entries already accepted, so of two lines with one address
    // the earlier is kept and the later skipped. A line that failed to parse is never compared.
    LineEntry parsed = parseLine(line);
    const DeviceEntry& e = parsed.entry;
    // Addresses are hexadecimal numbers on the line: "0a" and "0A" are one instrument.
    const auto repeats = [&](auto field, Qt::CaseSensitivity cs) {
        return std::any_of(out.entries.begin(), out.entries.end(),
                           [&](const DeviceEntry& other) { return (other.*field).compare(e.*field, cs) == 0; });
    };
    if (parsed.problem.isEmpty() && repeats(&DeviceEntry::address, Qt::CaseInsensitive))
        parsed.problem = QStringLiteral("the address \"%1\" is already used by another device").arg(e.address);
    // Device numbers are compared case-sensitively, so "a1" and "A1" are two devices.
    if (parsed.problem.isEmpty() && repeats(&DeviceEntry::number, Qt::CaseSensitive))
        parsed.problem = QStringLiteral("the device number \"%1\" is already used by another device").arg(e.number);
    if (parsed.problem.isEmpty())
        out.entries.push_back(e);
    else
        out.problems << lineProblem(lineNo, parsed.problem);
}

// Only a Refused read becomes a failure; any other outcome is parsed, and its stamp is kept for
// setupFileChanged.
FileContents readSetupFile(const QString& path)
{
    FileContents out;
    const FileRead read = readRegularFile(path, kSetupFileMaxBytes, QStringLiteral("a device table"));
    if (read.outcome == FileRead::Outcome::Refused) {
        out.failure = read.problem;
        return out;
    }
    out.stamp = read.stamp;
    DeviceTableText table = parseDeviceTable(read.bytes);
    out.entries = std::move(table.entries);
    out.problems = std::move(table.problems);
    return out;
}

// Where the re-read puts the lines of the file: first where they were last loaded or saved, then
// (for lines the file gained meanwhile) the lowest other positions.
std::vector<int> reloadPositions(const std::vector<int>& filePositions)
{
    // Example: with filePositions {5, 2, 5}, and 5 and 2 valid, the result starts 5, 2, then 1, 3,
    // 4, 6 and on; the first file line goes back to 5, the second to 2, and a third, new line to
    // 1. Repeats and invalid positions are dropped.
    std::vector<int> out;
    for (int p : filePositions)
        if (DeviceRegistry::isValidPosition(p) && std::find(out.begin(), out.end(), p) == out.end())
            out.push_back(p);
    // Every position from 1 to kMaxDevices is present after this loop, so reloadDeviceTable finds
    // a target for each of the at most kMaxDevices entries parseDeviceTable lets through.
    for (int p = 1; p <= kMaxDevices; ++p)
        if (std::find(out.begin(), out.end(), p) == out.end())
            out.push_back(p);
    return out;
}

// What a save leaves on disk, read back so the time is the file system's own.
FileStamp stampAfterSave(const QString& path, const QByteArray& written)
{
    const FileRead read = readRegularFile(path, kSetupFileMaxBytes, QStringLiteral("a device table"));
    if (read.ok())
        return read.stamp;
    // When the read-back fails, the stamp is built from the bytes written, so setupFileChanged
    // still has a size and a hash to compare.
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = written.size();
    stamp.sha256 = QCryptographicHash::hash(written, QCryptographicHash::Sha256);
    return stamp;
}

} // namespace

QString setupFilePath(const QString& directory) { return QDir(directory).filePath(QLatin1String(kSetupFileName)); }

QString storableTextProblem(const QString& field, const QString& text)
{
    QString clause = textClause(field, text);
    if (clause.isEmpty())
        return clause;
    clause[0] = clause[0].toUpper();
    return clause + u'.';
}

// An empty number is reported before the text checks, which run over the number, the address and
// the name in that order. The finite-factor check matters for entries edited in memory, since
// readDecimal already refuses non-finite text.
QString entryProblem(const DeviceEntry& entry)
{
    if (entry.number.isEmpty())
        return QStringLiteral("the device number is empty");
    for (const auto& [field, text] : {std::pair{"device number", &entry.number}, std::pair{"address", &entry.address},
                                      std::pair{"name", &entry.name}}) {
        const QString clause = textClause(QLatin1String(field), *text);
        if (!clause.isEmpty())
            return clause;
    }
    if (entry.name.size() > kMaxNameLength)
        return QStringLiteral("the name is longer than %1 characters").arg(kMaxNameLength);
    if (!isValidAddress(entry.address))
        return QStringLiteral("the address \"%1\" is not two hexadecimal characters from 01 to FF").arg(entry.address);
    if (!std::isfinite(entry.userUnitFactor))
        return QStringLiteral("the user unit factor is not a number");
    return {};
}

DeviceTableText parseDeviceTable(const QByteArray& bytes)
{
    DeviceTableText out;
    int lineNo = 0;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArray raw = bytes.mid(start, end - start);
        start = end + 1;
        ++lineNo;
        if (raw.endsWith('\r'))
            raw.chop(1);
        // Latin-1 maps each byte to one character, so decoding cannot fail.
        const QString line = QString::fromLatin1(raw);
        if (line.trimmed().isEmpty())
            continue;
        // Counts accepted entries, not lines, and is checked only when a non-blank line arrives,
        // so blank lines after the last allowed entry raise no problem.
        if (out.entries.size() == kMaxDevices) {
            out.problems << QStringLiteral("%1, line %2: the table already holds %3 devices, the most it can "
                                           "hold; this line and the lines after it were ignored.")
                                .arg(QLatin1String(kSetupFileName))
                                .arg(lineNo)
                                .arg(kMaxDevices);
            break;
        }
        takeLine(out, lineNo, line);
    }
    return out;
}

// Numbers are unquoted: scan 5, factor 1.5, time base 60, density 1 and communication 1 end the
// line with ,5,1.5,60,1,1 and CR LF.
QByteArray setupFileLine(const DeviceEntry& e)
{
    return quoted(e.number) + ',' + quoted(e.address) + ',' + quoted(e.name) + ','
           + QByteArray::number(e.alarmScanSeconds) + ',' + decimalText(e.userUnitFactor) + ','
           + QByteArray::number(e.userUnitTimeBase) + ',' + QByteArray::number(e.userUnitDensity) + ','
           + QByteArray::number(e.commEnabled) + "\r\n";
}

DeviceTableLoad loadDeviceTable(DeviceRegistry& registry, const QString& directory)
{
    return loadDeviceTableFile(registry, setupFilePath(directory));
}

DeviceTableLoad loadDeviceTableFile(DeviceRegistry& registry, const QString& path)
{
    const FileContents file = readSetupFile(path);
    DeviceTableLoad out;
    out.problems = file.problems;
    // Every slot is freed first, so no entry from an earlier load survives.
    registry.devices.fill(DeviceEntry::removed());
    registry.filePositions.clear();
    std::vector<DeviceEntry> entries = file.entries;
    if (!file.failure.isEmpty()) {
        out.failure = file.failure + QStringLiteral(" The device table starts empty.");
        entries.clear();
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entry i goes to position i + 1, so the loaded devices fill positions 1..n with no gaps.
        const int p = int(i) + 1;
        registry.devices[i] = entries[i];
        registry.deviceStates[i] = DeviceState::loaded();
        registry.filePositions.push_back(p);
        out.items.push_back({entries[i].number, p});
    }
    registry.deviceCount = qint16(entries.size());
    registry.clearPendingFlags();
    registry.setupFileStamp = file.stamp;
    return out;
}

DeviceTableSave saveDeviceTable(DeviceRegistry& registry, int count, const QString& directory)
{
    DeviceTableSave out;
    // A count of zero or less writes an empty file; a larger count than kMaxDevices is cut down to
    // it.
    const std::size_t limit = std::size_t(std::clamp(count, 0, kMaxDevices));
    std::vector<int> positions;
    QByteArray bytes;
    // Walks positions in order, skipping unconfigured ones, until `limit` lines are taken: a count
    // of 2 with positions 1, 4 and 9 configured writes 1 and 4.
    for (int p = 1; p <= kMaxDevices && positions.size() < limit; ++p) {
        if (!registry.isConfigured(p))
            continue;
        const DeviceEntry& e = registry.entry(p);
        const QString problem = entryProblem(e);
        // Every entry is checked before anything is written, so an unwritable entry leaves the
        // file on disk untouched.
        if (!problem.isEmpty()) {
            out.error = QStringLiteral("Device \"%1\" (position %2) cannot be saved: %3. %4 was not changed.")
                            .arg(e.number)
                            .arg(p)
                            .arg(problem, QLatin1String(kSetupFileName));
            return out;
        }
        bytes += setupFileLine(e);
        positions.push_back(p);
    }
    const QString path = setupFilePath(directory);
    QSaveFile file(path);
    QString failure;
    if (!file.open(QIODevice::WriteOnly))
        failure = file.errorString();
    // commit() alone does not notice a buffered write that failed (a full disk, say), so the
    // data is pushed out and checked first; an uncommitted QSaveFile discards its temporary file.
    else if (file.write(bytes) != bytes.size() || !file.flush())
        failure = QStringLiteral("the new table could not be written completely");
    else if (!file.commit())
        failure = file.errorString();
    if (!failure.isEmpty()) {
        out.error = QStringLiteral("%1 could not be saved (%2): %3. The previous file was kept.")
                        .arg(QLatin1String(kSetupFileName), QDir::toNativeSeparators(path), failure);
        return out;
    }
    // Recorded only after the commit succeeds; in the example above, a later re-read puts the two
    // lines back at 1 and 4.
    registry.filePositions = positions;
    registry.setupFileStamp = stampAfterSave(path, bytes);
    out.ok = true;
    out.linesWritten = int(positions.size());
    return out;
}

QString summarizeProblems(const QStringList& problems)
{
    // With kProblemsShown 5 and eight problems: five lines, then "... and 3 more problems."
    QStringList shown = problems.mid(0, kProblemsShown);
    if (problems.size() > kProblemsShown)
        shown << QStringLiteral("... and %1 more problems.").arg(problems.size() - kProblemsShown);
    return shown.join(u'\n');
}

QString setupFileElsewhere(const QString& directory, const QString& executableDir)
{
    const QFileInfo used(directory);
    const QFileInfo beside(executableDir);
    // No message when both directories resolve to the same place, when the file already exists in
    // `directory`, or when there is none beside the executable.
    if (used.canonicalFilePath() == beside.canonicalFilePath() || QFileInfo::exists(setupFilePath(directory))
        || !QFileInfo::exists(setupFilePath(executableDir)))
        return {};
    return QStringLiteral("The device table is empty: the program cannot write to its own directory %1, so it "
                          "keeps its files in %2, and there is no %3 there. The %3 in %1 was not read; copy it "
                          "to %2 to use it.")
        .arg(QDir::toNativeSeparators(executableDir), QDir::toNativeSeparators(directory),
             QLatin1String(kSetupFileName));
}

bool setupFileChanged(const DeviceRegistry& registry, const QString& directory)
{
    const FileRead now =
        readRegularFile(setupFilePath(directory), kSetupFileMaxBytes, QStringLiteral("a device table"));
    // A file that can no longer be read is not the one that was read.
    if (now.outcome == FileRead::Outcome::Refused)
        return true;
    return !now.stamp.sameContent(registry.setupFileStamp);
}

int removeStaleSaveFiles(const QString& directory)
{
    // The name is escaped so its period is matched literally; exactly six ASCII letters or digits
    // must follow the final period.
    static const QRegularExpression pattern(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(QLatin1String(kSetupFileName))));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    const QDir dir(directory);
    int removed = 0;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (!pattern.match(info.fileName()).hasMatch() || info.isSymLink() || !info.isFile()
            || info.lastModified() > before)
            continue;
        // A file that cannot be removed is passed over and not counted.
        if (QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}

QStringList reloadDeviceTable(DeviceRegistry& registry, const QString& directory)
{
    const FileContents file = readSetupFile(setupFilePath(directory));
    QStringList problems = file.problems;
    // Problems found while parsing are still returned, with the failure sentence after them.
    if (!file.failure.isEmpty()) {
        problems << file.failure + QStringLiteral(" The device table was left as it was.");
        return problems;
    }
    const std::vector<int> targets = reloadPositions(registry.filePositions);
    // Positions no file line targets keep a default-constructed DeviceEntry.
    std::array<DeviceEntry, kMaxDevices> table;
    std::vector<int> placed;
    // targets covers every position, and the parse keeps at most kMaxDevices entries, so
    // targets[i] always exists.
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        table[targets[i] - 1] = file.entries[i];
        placed.push_back(targets[i]);
    }
    // Unlike loadDeviceTableFile, leaves deviceStates and the pending flags as they are.
    registry.devices = table;
    registry.deviceCount = qint16(file.entries.size());
    registry.filePositions = placed;
    registry.setupFileStamp = file.stamp;
    return problems;
}

} // namespace nxf
