#pragma once
// The alarm log (.alg): one line for each alarm reply "H" or "L" of single-device monitoring. At
// most one is open; opening it disables main_menu::openAlarmLog until it is closed (on exit, when
// single-device monitoring stops, or when a failed write is answered with Cancel).

#include "common/log_file.h"

#include <QDateTime>
#include <QObject>
#include <QString>

namespace nxf {

class Prompts;
class ViewState;

class AlarmLog : public QObject {
    Q_OBJECT
public:
    static inline const QString kDialogTitle = QStringLiteral("Open Alarm Log File");
    static inline const QString kFilter = QStringLiteral("Log Files (*.ALG *.alg);;All Files (*)");

    AlarmLog(Prompts& prompts, ViewState& view, QObject* parent = nullptr);

    // My_Alm1.alg in the logs folder of the program's directory.
    static QString proposedName();

    // main_menu::openAlarmLog: asks for the file (an existing one is replaced only on Yes) and
    // opens it.
    void openLog();
    bool openFile(const QString& path);
    void closeLog();
    bool isOpen() const { return file_->isOpen(); }

    // Appends the line and CR LF (see alarmLogLine()).
    void writeLine(const QString& line);
    // A marked line of the program's own (a gap in the line).
    void writeGapLine(const QString& line) { writeLine(line); }

private:
    ViewState& view_;
    LogFile* file_;
};

} // namespace nxf
