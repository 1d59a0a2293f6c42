/*
 * Manages the alarm log file through LogFile and keeps the open-alarm-log menu item disabled
 * exactly while a file is open.
 */
#include "monitor/alarm_log.h"

#include "common/program_dir.h"
#include "common/view_state.h"
#include "common/wire_text.h"
#include "controls/main_menu_controls.h"

#include <QDir>

namespace nxf {

AlarmLog::AlarmLog(Prompts& prompts, ViewState& view, QObject* parent)
    : QObject(parent), view_(view), file_(new LogFile(prompts, this))
{
    // A Cancel inside LogFile closes the log the same way as closeLog(), so the menu item comes
    // back.
    connect(file_, &LogFile::cancelled, this, &AlarmLog::closeLog);
}

QString AlarmLog::proposedName() { return QDir::toNativeSeparators(logsDir() + QStringLiteral("/My_Alm1.alg")); }

void AlarmLog::openLog()
{
    // An empty path means the dialog was dismissed, and nothing opens.
    const QString path = file_->choose(kDialogTitle, kFilter, proposedName());
    if (!path.isEmpty())
        openFile(path);
}

bool AlarmLog::openFile(const QString& path)
{
    if (!file_->open(path))
        return false;
    view_.setEnabled(ui::main_menu::openAlarmLog, false);
    return true;
}

void AlarmLog::closeLog()
{
    file_->close();
    view_.setEnabled(ui::main_menu::openAlarmLog, true);
}

void AlarmLog::writeLine(const QString& line)
{
    // Lines written while no file is open are dropped. Cancel on a failed append closes the log.
    if (isOpen() && file_->append(logBytes(line) + "\r\n") == LogFile::Append::Cancelled)
        closeLog();
}

} // namespace nxf
