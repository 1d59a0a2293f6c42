// Device > Properties...: the device properties dialog, and what its OK changes in the main window:
// the device list and the deferred update pass (main_window::deferredRefreshTimer) that sends the
// units and gas tables chosen in the dialog. Device > Scan Line...: the scan of the line, and the
// devices its Add puts into the list.
#include "app/cancel_window.h"
#include "app/main_window.h"
#include "commands/command_set.h"
#include "commands/settings_read_back.h"
#include "controls/main_menu_controls.h"
#include "properties/device_properties_dialog.h"
#include "properties/scan_line_dialog.h"

#include <QComboBox>
#include <QPointer>
#include <QTimer>

namespace nxf {

void TerminalWindow::bindDeviceProperties()
{
    wireMenu(ui::main_menu::deviceProperties, [this] { showDeviceProperties(); });
    wireMenu(ui::main_menu::deviceScan, [this] { showScanLine(); });
}

void TerminalWindow::showDeviceProperties()
{
    // The dialog's settings go to the instruments at once, so it needs the port.
    if (!port_->ensureOpen())
        return;
    // The dialog opens on the current device: its settings are read first when they were not
    // read this session. A cancelled reading still opens the dialog, which then shows them as
    // unknown (the operator may have come to disable a silent device).
    const QPointer<TerminalWindow> alive(this);
    settingsReadBack_->readUnread({registry_.currentDevice}, *cancelWindow_);
    if (!alive)
        return;
    DevicePropertiesDialog dialog(commands_->runner, view_, this);
    // The main window is blocked while the dialog runs: the progress of a reading started from
    // the dialog is the dialog's own child, so its Cancel can be pressed.
    CancelDialog readingDialog(*cancelFlag_, &dialog);
    CancelSendWindow readingWindow(readingDialog);
    // The dialog has shown the current device, whose settings were read above.
    dialog.logic().setSettingsReader(
        [this, &readingWindow](int position) { settingsReadBack_->readUnread({position}, readingWindow); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    applyListChange(dialog.logic().mainListChange());
    deferredRefreshTimer_->start();
}

void TerminalWindow::showScanLine()
{
    // The scan asks the line, so it needs the port.
    if (!port_->ensureOpen())
        return;
    ScanLineDialog dialog(commands_->runner, services_.clock, this);
    dialog.exec();
    // Cancelled after setup.dat was re-read, the list still follows the file.
    applyListChange(dialog.logic().mainListChange());
}

void TerminalWindow::applyListChange(const MainListChange& change)
{
    if (change.wholeList)
        currentDeviceList_->clear();
    for (int position : change.removed)
        if (const int index = currentDeviceList_->findData(position); index >= 0)
            currentDeviceList_->removeItem(index);
    for (const DeviceListItem& item : change.added)
        currentDeviceList_->addItem(item.text, item.position);
    // Only shown again: the current device is not switched, so it is not synchronised again.
    selectListItemFor(registry_.currentDevice);
}

} // namespace nxf
