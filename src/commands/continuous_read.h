#pragma once
// Live reading of one of an instrument's internal measurement channels: "Read," + channel is sent
// once per interval and each received line is shown in the "Monitor" window after its prompt,
// until the window's Cancel sets the cancel flag. The current-device selector is disabled meanwhile;
// the rest of the window stays usable.

#include "commands/command_runner.h"
#include "commands/paced_poll.h"
#include "commands/progress_window.h"
#include "common/clock.h"
#include "common/view_state.h"
#include "terminal/cancel_flag.h"

#include <QPointer>

namespace nxf {

class ContinuousRead {
public:
    ContinuousRead(CommandRunner& runner, ViewState& view, Clock& clock, CancelFlag& cancel, ProgressWindow& window);

    // Returns when the operator has cancelled (or at once when the port could not be opened).
    // A read started while another runs takes the window over; cancelling it ends both.
    void run(const QString& channel, const QString& prompt, int intervalSeconds);

    // The innermost running poll, if any (tests move its clock and wake it).
    PacedPoll* active() const { return active_; }

private:
    CommandRunner& runner_;
    ViewState& view_;
    Clock& clock_;
    CancelFlag& cancel_;
    ProgressWindow& window_;
    QPointer<PacedPoll> active_;
};

} // namespace nxf
