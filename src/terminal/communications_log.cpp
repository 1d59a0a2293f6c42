/*
 * Keeps one log file and the window state that shows it in step: opening goes through the file
 * chooser and LogFile::open, and every open or close resets the caption and the four open and
 * close controls through ViewState. Chunks from the terminal go to LogFile as bytes; when the user
 * gives up on a failed write, whether LogFile reports it by its cancelled signal or by an
 * Append::Cancelled result, the log is closed just as by the menu.
 */
#include "terminal/communications_log.h"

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

CommunicationsLog::CommunicationsLog(Prompts& prompts, ViewState& view, QObject* parent)
    : QObject(parent), view_(view), file_(new LogFile(prompts, this))
{
    // A cancel raised inside the file closes through closeLog, so the menus and the caption follow
    // the file.
    connect(file_, &LogFile::cancelled, this, &CommunicationsLog::closeLog);
}

QString CommunicationsLog::proposedName()
{
    return QDir::toNativeSeparators(logsDir() + QStringLiteral("/My_TLog1.tlg"));
}

void CommunicationsLog::showMenus(bool open)
{
    view_.setEnabled(ui::main_menu::openCommLog, !open);
    view_.setEnabled(ui::toolbar::openCommLog, !open);
    view_.setEnabled(ui::main_menu::closeCommLog, open);
    view_.setEnabled(ui::toolbar::closeCommLog, open);
}

void CommunicationsLog::showClosedMenus() { showMenus(false); }

void CommunicationsLog::openLog()
{
    if (isOpen())
        return;
    // An empty path means the chooser was dismissed, and nothing is opened.
    const QString path = file_->choose(kDialogTitle, kFilter, proposedName());
    if (!path.isEmpty())
        openFile(path);
}

bool CommunicationsLog::openFile(const QString& path)
{
    if (!file_->open(path))
        return false;
    view_.setText(ui::main_window::window, kCaption + QStringLiteral(" - ") + QFileInfo(path).fileName());
    showMenus(true);
    return true;
}

void CommunicationsLog::closeLog()
{
    file_->close();
    showMenus(false);
    view_.setText(ui::main_window::window, kCaption);
}

void CommunicationsLog::append(const QString& text)
{
    if (!isOpen() || text.isEmpty())
        return;
    // A Cancelled answer leaves the file closed; closeLog brings the menus and caption in line.
    if (file_->append(logBytes(text, LineBreaks::Kept)) == LogFile::Append::Cancelled)
        closeLog();
}

void CommunicationsLog::writeGapLine(const QString& line)
{
    if (isOpen() && file_->appendLine(logBytes(line)) == LogFile::Append::Cancelled)
        closeLog();
}

} // namespace nxf
