#pragma once
// Auto Zero of the &Device menu: the instrument's own zeroing with a progress window, saving the
// zero, and asking its zero status.
//
// Zeroing starts with "z,n" and then asks "z,s" every two seconds; it ends when a status reply is
// "ZD" or "Error#6". Meanwhile the window's other command
// menus and toolbar buttons are locked and its caption says so. An instrument that stops answering
// altogether, or a port that closes, would leave the window locked for good: zeroing then ends with
// a communication error instead.

#include "commands/command_runner.h"
#include "commands/paced_poll.h"
#include "commands/progress_window.h"
#include "common/clock.h"
#include "common/view_state.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

namespace nxf {

// auto_zero::window as the zeroing drives it: the progress window, whose OK button appears at the
// end.
class ZeroingWindow : public ProgressWindow {
public:
    virtual void showOkButton(bool visible) = 0;
};

// Whether a status reply during zeroing says it is over: "ZD" (done) or "Error#6".
bool zeroingEnded(const QString& statusReply);

class AutoZero {
public:
    static constexpr int kStatusIntervalSeconds = 2;
    // Status requests in a row without a single received line before zeroing is given up (about
    // a minute).
    static constexpr int kSilentRequestLimit = 30;

    static inline const QString kCaption = QStringLiteral("NXF Control Terminal");
    static inline const QString kZeroingCaption = QStringLiteral("NXF Control Terminal - Zeroing Device");

    AutoZero(CommandRunner& runner, ViewState& view, Clock& clock, ZeroingWindow& window);
    ~AutoZero();
    AutoZero(const AutoZero&) = delete;
    AutoZero& operator=(const AutoZero&) = delete;

    // Do Now: the question, then zeroing until the instrument reports the end. Returns when done.
    void doNow();
    // Save: "z,w", no reply handling.
    void save();
    // Status: "z,v", the reply to the terminal and the "Status" panel.
    void status();

    bool isRunning() const { return running_; }
    // From the start of zeroing until a status reply says it is over (or zeroing is given up).
    bool pending() const { return pending_; }
    // The running status poll, if any (tests move its clock and wake it).
    PacedPoll* poll() const { return poll_; }

    // Menus and toolbar buttons (by objectName) locked while zeroing runs.
    static const ControlList& lockedControls();

    MenuHandlers menuHandlers();

private:
    // False when the window went away while zeroing ran.
    bool zero();
    void lock();
    void unlock();

    CommandRunner& runner_;
    ViewState& view_;
    Clock& clock_;
    ZeroingWindow& window_;
    bool running_ = false;
    bool pending_ = false;
    QMetaObject::Connection statusReplies_;
    QPointer<PacedPoll> poll_;
    QHash<Control, bool> enabledBefore_;
};

} // namespace nxf
