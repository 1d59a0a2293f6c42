/*
 * Reads the settings of devices not yet read, with one DeviceSync::readSettings call per device,
 * while a modeless progress window follows each query the sync reports through querySent. unread
 * filters and de-duplicates the positions. readUnread runs them in order, gathers devices that
 * gave no answer into one error message, and stops at the first other incomplete outcome. The
 * shared cancel flag is reset before and after the run.
 */
#include "commands/settings_read_back.h"

#include "commands/device_sync.h"
#include "commands/progress_window.h"
#include "common/prompts.h"
#include "registry/device_table.h"
#include "terminal/cancel_flag.h"

#include <QPointer>
#include <QStringList>
#include <algorithm>

namespace nxf {

SettingsReadBack::SettingsReadBack(DeviceSync& sync, DeviceRegistry& registry, Prompts& prompts, CancelFlag& cancel)
    : sync_(sync), registry_(registry), prompts_(prompts), cancel_(cancel)
{}

std::vector<int> SettingsReadBack::unread(const std::vector<int>& positions) const
{
    std::vector<int> out;
    for (int p : positions) {
        // Skips unconfigured, communication-disabled and already-read positions.
        if (!registry_.isConfigured(p) || registry_.entry(p).commEnabled != 1 || registry_.state(p).settingsRead())
            continue;
        // Duplicates are dropped and first order is kept, so {3, 1, 3} gives {3, 1} when both are
        // eligible.
        if (std::find(out.begin(), out.end(), p) == out.end())
            out.push_back(p);
    }
    return out;
}

bool SettingsReadBack::readUnread(const std::vector<int>& positions, ProgressWindow& window)
{
    const std::vector<int> toRead = unread(positions);
    if (toRead.empty())
        return true;
    // Turns null if sync_ is destroyed during readSettings. The loop then returns at once,
    // skipping the disconnect, the window and the message.
    const QPointer<DeviceSync> alive(&sync_);
    cancel_.reset();
    int done = 0;
    // done counts finished devices, so the device in progress is shown as done + 1. The second of
    // three devices reads "2 of 3".
    const auto showProgress = [&](int p, const QString& command) {
        window.setLabelText(QStringLiteral("Reading the settings of device %1 (address %2), %3 of %4:\n%5")
                                .arg(registry_.entry(p).number, registry_.entry(p).address)
                                .arg(done + 1)
                                .arg(toRead.size())
                                .arg(command));
    };
    const QMetaObject::Connection progress = QObject::connect(&sync_, &DeviceSync::querySent, showProgress);
    window.setLabelText(QStringLiteral("Reading the settings of %1 device(s)...").arg(toRead.size()));
    window.showModeless();

    bool finished = true;
    QStringList silent;
    for (int p : toRead) {
        const SyncOutcome outcome = sync_.readSettings(p, cancel_);
        if (!alive)
            return false;
        // A device that does not answer does not stop the run: it is named later and counted as
        // done.
        if (outcome == SyncOutcome::NoAnswer) {
            silent
                << QStringLiteral("Device %1 (address %2)").arg(registry_.entry(p).number, registry_.entry(p).address);
        } else if (outcome != SyncOutcome::Completed) {
            // Any other incomplete outcome ends the run at once, so the devices after it stay
            // unread and false is returned.
            finished = false;
            break;
        }
        ++done;
    }
    QObject::disconnect(progress);
    window.hideWindow();
    cancel_.reset();
    // '\r' separates the message's lines, one per silent device.
    if (!silent.isEmpty())
        prompts_.error(QStringLiteral("These devices did not answer; their settings are unknown:\r")
                           + silent.join(QLatin1Char('\r'))
                           + QStringLiteral("\rMake sure the device is connected and enabled."),
                       kSystemMonitorTitle);
    return finished;
}

} // namespace nxf
