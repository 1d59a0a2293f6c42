#pragma once
// The automatic log (.log) and data recording: while recording is on, each tick of
// main_window::recordingTimer marks a line as due, and the monitoring tick that comes next writes
// it (monitor/log_lines.h has the formats), so at most one line is written per recording interval.
// Window effects (ViewState): the caption "NXF Terminal - " + the file's name while a log is open,
// "NXF Terminal" after; main_menu::openAutoLog and toolbar::openAutoLog enabled while no log is
// open, main_menu::closeAutoLog and toolbar::closeAutoLog while one is;
// toolbar::startRecording/main_menu::startRecording while a log is open and recording is off,
// toolbar::stopRecording/main_menu::stopRecording while recording is on.

#include "common/log_file.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace nxf {

class Clock;
class Prompts;
class ViewState;

class AutoLog : public QObject {
    Q_OBJECT
public:
    static inline const QString kDialogTitle = QStringLiteral("Open Auto Log File");
    static inline const QString kFilter = QStringLiteral("Log Files (*.LOG *.log);;All Files (*)");
    static inline const QString kCaption = QStringLiteral("NXF Terminal");

    // `recordingTimer` is main_window::recordingTimer; its ticks mark lines as due while recording
    // is on.
    AutoLog(Prompts& prompts, ViewState& view, Clock& clock, QTimer& recordingTimer, QObject* parent = nullptr);

    // My_ALog1.log in the logs folder of the program's directory.
    static QString proposedName();

    // No log and no recording: only opening a log is offered.
    void showStartState();

    void openLog(); // asks for the file (an existing one is replaced only on Yes) and opens it
    bool openFile(const QString& path);
    void closeLog(); // also ends recording
    bool isOpen() const { return file_->isOpen(); }

    void startRecording();
    void stopRecording();
    bool recording() const { return recording_; }

    // main_window::recordingTimer's interval for the monitoring mode that starts; the timer runs
    // when recording is on.
    void useInterval(int ms);
    // A main_window::recordingTimer tick.
    void onRecordingTick();

    // Recording is on and a line has come due since the last one.
    bool lineDue() const { return recording_ && recordNow_; }
    // Appends the line and CR LF; the next line is due at the next main_window::recordingTimer
    // tick.
    void writeLine(const QString& line);
    // A marked line of the program's own (a gap in the line); no reading line is taken by it.
    void writeGapLine(const QString& line);
    // Reading lines written since the log was opened (not counting gap lines).
    qint64 linesWritten() const { return linesWritten_; }

private:
    void startTimer();
    void showMenus();

    ViewState& view_;
    Clock& clock_;
    QPointer<QTimer> timer_;
    LogFile* file_;
    bool recording_ = false;
    bool recordNow_ = false;
    qint64 linesWritten_ = 0;
};

} // namespace nxf
