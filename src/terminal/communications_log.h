#pragma once
// The communications log (.tlg): everything the terminal shows of what was received, appended as
// 8-bit bytes with no header or time stamps. Each chunk goes straight to the operating system, so
// nothing received is lost if the program dies. At most one log is open; it stays open across
// terminal start and stop.  Window effects go through ViewState: the caption of main_window::window
// ("I/O Terminal", or "I/O Terminal - " + the file's name), main_menu::openCommLog and toolbar
// toolbar::openCommLog enabled while no log is open, main_menu::closeCommLog and
// toolbar::closeCommLog enabled while one is.

#include "common/log_file.h"

#include <QObject>
#include <QString>

namespace nxf {

class Prompts;
class ViewState;

class CommunicationsLog : public QObject {
    Q_OBJECT
public:
    static inline const QString kDialogTitle = QStringLiteral("Open Communications Log File");
    static inline const QString kFilter = QStringLiteral("Log Files (*.TLG *.tlg);;All Files (*)");
    static inline const QString kCaption = QStringLiteral("I/O Terminal");

    CommunicationsLog(Prompts& prompts, ViewState& view, QObject* parent = nullptr);

    // The name the file dialog proposes: My_TLog1.tlg in the logs folder of the program's directory.
    static QString proposedName();

    // Asks for the file (and whether to replace an existing one), then opens it. Does nothing
    // while a log is open.
    void openLog();
    // Opens `path` for appending and shows the log as open; an error is shown and false returned
    // when the file cannot be opened.
    bool openFile(const QString& path);
    void closeLog();

    // Appends a chunk the terminal has shown. When the write fails the user is asked, with the
    // error text, to retry (the part not yet written is written again) or to cancel (the log is
    // closed). Chunks that arrive while the question is up are kept and written after it, in order.
    void append(const QString& text);
    // A marked line of the program's own (a gap in the line), on a line of its own.
    void writeGapLine(const QString& line);

    bool isOpen() const { return file_->isOpen(); }
    QString fileName() const { return file_->fileName(); }

    // Sets the menu and toolbar states of a closed log, without touching the caption.
    void showClosedMenus();

private:
    void showMenus(bool open);

    ViewState& view_;
    LogFile* file_;
};

} // namespace nxf
