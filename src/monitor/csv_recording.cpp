/*
 * Records each pass of multi-device monitoring as one CSV row under a fixed header. open checks
 * any existing file's first line against the header for the instruments monitored now. It then
 * opens the LogFile and keeps the path, columns and header. Each passEnded runs writePass, which
 * rebuilds the header, stops on any difference and otherwise writes the time and one field per
 * column. stop closes and emits stopped with the reason.
 */
#include "monitor/csv_recording.h"

#include "common/clock.h"
#include "common/log_file.h"
#include "common/program_dir.h"
#include "monitor/multi_device_monitor.h"

#include <QDir>
#include <QFile>

namespace nxf {

CsvRecording::CsvRecording(Prompts& prompts, const DeviceRegistry& registry, const MultiDeviceMonitor& monitor,
                           const Clock& clock, QObject* parent)
    : QObject(parent), prompts_(prompts), registry_(registry), monitor_(monitor), clock_(clock),
      file_(new LogFile(prompts, this))
{
    // One row per ended pass; writePass does nothing while no file is open.
    connect(&monitor, &MultiDeviceMonitor::passEnded, this, &CsvRecording::writePass);
    // A cancelled write ends recording and tells listeners which file it was.
    connect(file_, &LogFile::cancelled, this, [this] {
        stop(QStringLiteral("CSV recording to %1 stopped: the file could not be written.")
                 .arg(QDir::toNativeSeparators(path_)));
    });
}

QString CsvRecording::proposedName() { return QDir::toNativeSeparators(logsDir() + QStringLiteral("/readings.csv")); }

QString CsvRecording::header() const { return csvHeader(csvColumns(registry_, monitor_.monitoredPositions())); }

bool CsvRecording::isOpen() const { return file_->isOpen(); }

// Empty when closed, so a stale path is never reported.
QString CsvRecording::fileName() const { return isOpen() ? path_ : QString(); }

bool CsvRecording::open(const QString& path)
{
    // Closing first means that a failed open leaves nothing open and no old columns kept.
    close();
    const QList<CsvColumn> columns = csvColumns(registry_, monitor_.monitoredPositions());
    const QString header = csvHeader(columns);
    const QString shown = QDir::toNativeSeparators(path);
    bool empty = true;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            prompts_.error(QStringLiteral("Cannot read %1: %2").arg(shown, existing.errorString()));
            return false;
        }
        // The first line, up to its line feed; a longer one is not our header anyway.
        const QByteArray first = existing.readLine(header.toUtf8().size() + 2);
        // Only a file with no bytes at all counts as empty; a file holding just a line feed is
        // compared and refused.
        empty = first.isEmpty() && existing.atEnd();
        // The comparison covers the whole header, its CR LF included, byte for byte as UTF-8.
        if (!empty && first != header.toUtf8()) {
            prompts_.error(QStringLiteral("Not recorded to %1: its columns differ from those of the instruments "
                                          "monitored now. Choose another file.")
                               .arg(shown));
            return false;
        }
    }
    if (!file_->open(path))
        return false;
    // The path, columns and header are kept only after the file opens; header_ is what writePass
    // compares against.
    path_ = path;
    columns_ = columns;
    header_ = header;
    // A new or empty file gets the header first; an existing matching file is appended to as it
    // is.
    if (empty && file_->append(header.toUtf8()) == LogFile::Append::Cancelled)
        return false;
    return true;
}

void CsvRecording::close()
{
    file_->close();
    columns_.clear();
    header_.clear();
}

void CsvRecording::stop(const QString& why)
{
    close();
    emit stopped(why);
}

void CsvRecording::writePass()
{
    if (!isOpen())
        return;
    // A row goes only under the heading it was read for.
    // Building the header again costs a few strings per instrument once a pass, and catches any
    // change of the columns, however it came.
    if (header() != header_) {
        stop(QStringLiteral("CSV recording to %1 stopped: the instruments monitored, their names, units or "
                            "options changed.")
                 .arg(QDir::toNativeSeparators(path_)));
        return;
    }
    QStringList fields{csvTime(clock_.now())};
    for (const CsvColumn& c : columns_) {
        // A quantity with no reading in this pass is nullopt and becomes an empty field, so later
        // columns stay in place.
        const MultiDeviceMonitor::PassReading r = monitor_.passReading(c.position);
        switch (c.quantity) {
        case CsvQuantity::Flow:
            fields.append(csvNumber(r.flow));
            break;
        case CsvQuantity::Temperature:
            fields.append(csvNumber(r.temperature));
            break;
        case CsvQuantity::Pressure:
            fields.append(csvNumber(r.pressure));
            break;
        }
    }
    file_->append(csvRow(fields).toUtf8());
}

} // namespace nxf
