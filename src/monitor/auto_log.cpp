/*
 * Opens and closes the automatic log and paces recording into it. Each recording-timer tick sets a
 * due flag that writeLine clears, so a caller that checks lineDue writes at most one reading line
 * per tick. Every open, close, start and stop ends in showMenus, which works out the menu and
 * toolbar state from two facts: whether the LogFile is open and whether recording is on. A LogFile
 * cancel, whether signalled or returned by an append, closes the log and so ends recording too.
 */
#include "monitor/auto_log.h"

#include "common/clock.h"
#include "common/program_dir.h"
#include "common/view_state.h"
#include "common/wire_text.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/toolbar_controls.h"

#include <QDir>
#include <QFileInfo>

namespace nxf {

namespace {} // namespace

AutoLog::AutoLog(Prompts& prompts, ViewState& view, Clock& clock, QTimer& recordingTimer, QObject* parent)
    : QObject(parent), view_(view), clock_(clock), timer_(&recordingTimer), file_(new LogFile(prompts, this))
{
    connect(&recordingTimer, &QTimer::timeout, this, &AutoLog::onRecordingTick);
    // A cancel from the file goes through closeLog, so the recording flags, the caption and the
    // menus are reset together.
    connect(file_, &LogFile::cancelled, this, &AutoLog::closeLog);
}

QString AutoLog::proposedName() { return QDir::toNativeSeparators(logsDir() + QStringLiteral("/My_ALog1.log")); }

void AutoLog::showStartState() { showMenus(); }

void AutoLog::showMenus()
{
    // Recording needs an open log; its stop is offered exactly while it runs.
    const bool open = isOpen();
    view_.setEnabled(ui::main_menu::openAutoLog, !open);
    view_.setEnabled(ui::toolbar::openAutoLog, !open);
    view_.setEnabled(ui::main_menu::closeAutoLog, open);
    view_.setEnabled(ui::toolbar::closeAutoLog, open);
    view_.setEnabled(ui::main_menu::startRecording, open && !recording_);
    view_.setEnabled(ui::toolbar::startRecording, open && !recording_);
    view_.setEnabled(ui::main_menu::stopRecording, recording_);
    view_.setEnabled(ui::toolbar::stopRecording, recording_);
}

void AutoLog::openLog()
{
    // An open log is never replaced here; it must be closed first.
    if (isOpen())
        return;
    const QString path = file_->choose(kDialogTitle, kFilter, proposedName());
    if (!path.isEmpty())
        openFile(path);
}

bool AutoLog::openFile(const QString& path)
{
    if (!file_->open(path))
        return false;
    // The count restarts with each opened file, so linesWritten covers only the current log.
    linesWritten_ = 0;
    // For example, a path ending in My_ALog1.log gives the caption "NXF Terminal - My_ALog1.log".
    view_.setText(ui::main_window::window, QStringLiteral("NXF Terminal - ") + QFileInfo(path).fileName());
    showMenus();
    return true;
}

void AutoLog::closeLog()
{
    // The timer is left running; its ticks do nothing once recording_ is false (see
    // onRecordingTick).
    recording_ = false;
    recordNow_ = false;
    file_->close();
    view_.setText(ui::main_window::window, kCaption);
    showMenus();
}

void AutoLog::startRecording()
{
    if (!isOpen())
        return;
    recording_ = true;
    startTimer();
    showMenus();
    clock_.beep();
}

void AutoLog::stopRecording()
{
    recording_ = false;
    // Clearing recordNow_ keeps a tick that came just before the stop from making a line due at
    // once on a later start.
    recordNow_ = false;
    if (timer_)
        timer_->stop();
    showMenus();
    clock_.beep();
}

void AutoLog::useInterval(int ms)
{
    if (!timer_)
        return;
    timer_->setInterval(ms);
    // A new interval takes effect while recording by restarting the timer; otherwise the timer
    // stays stopped until startRecording.
    if (recording_)
        startTimer();
    else
        timer_->stop();
}

void AutoLog::startTimer()
{
    // An interval of 0 (a setting outside the list) means no recording tick, never a timer that
    // fires without pause.
    if (timer_ && timer_->interval() > 0)
        timer_->start();
}

void AutoLog::onRecordingTick()
{
    // Ticks outside recording are ignored, so no line can already be due when recording begins.
    if (recording_)
        recordNow_ = true;
}

void AutoLog::writeLine(const QString& line)
{
    // The flag is cleared even with no log open, so the next line always waits for a fresh tick.
    recordNow_ = false;
    if (!isOpen())
        return;
    ++linesWritten_;
    if (file_->append(logBytes(line) + "\r\n") == LogFile::Append::Cancelled)
        closeLog();
}

void AutoLog::writeGapLine(const QString& line)
{
    // A gap line leaves recordNow_ and linesWritten_ untouched, so it neither uses up nor delays
    // the due reading line.
    if (isOpen() && file_->appendLine(logBytes(line)) == LogFile::Append::Cancelled)
        closeLog();
}

} // namespace nxf
