#pragma once
// The readings of multi-device monitoring recorded to a CSV file (monitor/csv_format.h has the
// texts): a header row naming the columns, then one row at the end of every pass. The file is
// written through line by line (LogFile), so a spreadsheet or a crash sees every row that was
// recorded. An existing file is added to only when its first line is the header that would be
// written now; an empty one gets the header. The columns are fixed while the file is open: when
// the monitored devices, their names, units or options change, recording stops rather than write a
// row under the wrong heading. No widgets: the window and a program without one drive it alike.

#include "monitor/csv_format.h"

#include <QObject>
#include <QString>

namespace nxf {

class Clock;
class LogFile;
class MultiDeviceMonitor;
class Prompts;
class DeviceRegistry;

class CsvRecording : public QObject {
    Q_OBJECT
public:
    static inline const QString kDialogTitle = QStringLiteral("Record to CSV");
    static inline const QString kFilter = QStringLiteral("CSV Files (*.csv);;All Files (*)");

    // Rows follow `monitor`'s passes while a file is open.
    CsvRecording(Prompts& prompts, const DeviceRegistry& registry, const MultiDeviceMonitor& monitor,
                 const Clock& clock, QObject* parent = nullptr);

    // readings.csv in the logs folder of the program's directory.
    static QString proposedName();

    // The header row for the devices monitored now.
    QString header() const;
    // Opens `path` for recording (closing any file open before): appends to a file whose first line
    // is header(), writes the header into a new or empty one. False, with the reason shown, when
    // the file cannot be read or opened or its columns differ; nothing is written then.
    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString fileName() const;

    // The row of the pass just ended.
    void writePass();

signals:
    // Recording ended by itself: a write failure was answered with Cancel, or the columns changed.
    // `why` is a sentence for the operator.
    void stopped(const QString& why);

private:
    void stop(const QString& why);

    Prompts& prompts_;
    const DeviceRegistry& registry_;
    const MultiDeviceMonitor& monitor_;
    const Clock& clock_;
    LogFile* file_;
    QString path_;
    QList<CsvColumn> columns_;
    QString header_;
};

} // namespace nxf
