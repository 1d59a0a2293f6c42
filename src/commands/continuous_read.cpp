/*
 * Implements ContinuousRead::run. After a port check and addressing, it disables the device
 * selector, resets the cancel flag and shows the window. It then runs a PacedPoll that sends the
 * same "Read," command each interval until the flag is set. A read started inside another one
 * holds the outer poll, takes over active_ and the window, and when it ends sets the flag and
 * releases the outer poll, which then ends too.
 */
#include "commands/continuous_read.h"
#include "controls/main_window_controls.h"

namespace nxf {

namespace {}

ContinuousRead::ContinuousRead(CommandRunner& runner, ViewState& view, Clock& clock, CancelFlag& cancel,
                               ProgressWindow& window)
    : runner_(runner), view_(view), clock_(clock), cancel_(cancel), window_(window)
{}

void ContinuousRead::run(const QString& channel, const QString& prompt, int intervalSeconds)
{
    // Either failure returns before anything in the view has changed.
    if (!runner_.portCheck())
        return;
    const std::optional<DeviceCommand> request = runner_.address(QStringLiteral("Read,") + channel);
    if (!request)
        return;

    // Each read restores the selector state it found, so an inner read restores it disabled and
    // leaves the final restore to the outer read.
    const bool selectorWasEnabled = view_.isEnabled(ui::main_window::currentDeviceFrame);
    view_.setEnabled(ui::main_window::currentDeviceFrame, false);
    cancel_.reset();
    window_.setLabelText(prompt);
    window_.showModeless();

    PacedPoll poll(runner_.door(), clock_);
    // Holding the outer poll leaves only the innermost one sending on the line.
    const QPointer<PacedPoll> outer = active_;
    if (outer)
        outer->setHeld(true);
    active_ = &poll;
    // A cancel wakes the poll so it checks finished at once instead of after the interval. Qt
    // drops the connection when poll is destroyed.
    QObject::connect(&cancel_, &CancelFlag::changed, &poll, &PacedPoll::wake);

    const PollPlan plan{
        .first = *request,
        .repeat = *request,
        .intervalSeconds = intervalSeconds,
        .show = [this, &prompt](const QString& payload) { window_.setLabelText(prompt + payload); },
        .finished = [this] { return cancel_.isSet(); },
    };
    if (!poll.run(plan))
        return; // the window went away with everything this read would touch

    active_ = outer;
    // Set again so that an outer read, once released, also finds the flag set.
    cancel_.set();
    window_.hideWindow();
    view_.setEnabled(ui::main_window::currentDeviceFrame, selectorWasEnabled);
    if (outer)
        outer->setHeld(false); // finds the flag set and ends too
}

} // namespace nxf
