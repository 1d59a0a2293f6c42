// The Tools menu wired to its dialogs: each entry asks its question (ToolEntryPoints) and, on Yes,
// opens its dialog modally over the window with a tool session on the window's command link.
#include "app/main_window.h"
#include "commands/command_set.h"
#include "commands/device_sync.h"
#include "controls/main_menu_controls.h"
#include "terminal/cancel_flag.h"
#include "tools/analog_calibration/calibration_dialog.h"
#include "tools/audit_log.h"
#include "tools/eeprom/eeprom_dialogs.h"
#include "tools/gas_table/gas_table_dialog.h"
#include "tools/linearization/linearization_dialog.h"
#include "tools/span/span_windows.h"
#include "tools/tool_exchange.h"
#include "tools/zero_adjust/zero_dialog.h"

namespace nxf {

namespace {

// What one opened tool needs: the audit log beside the program and a session on the link.
struct ToolContext {
    ToolContext(Exchanges& link, DeviceRegistry& registry, const AppServices& services, const QString& backDoor,
                const QString& procedure)
        : session(link, registry, services.prompts, services.clock, audit, procedure)
    {
        session.backDoorOpenCommand = backDoor;
    }
    AuditLog audit;
    ToolSession session;
};

// Opens the dialog `Dialog` of the logic `Logic` and returns when it has closed; then runs
// `afterwards`, when given, with the tool's session.
template <typename Logic, typename Dialog>
std::function<void()> opener(TerminalWindow* window, Exchanges& link, DeviceRegistry& registry,
                             const AppServices& services, const QString& procedure,
                             const std::function<void(const ToolSession&)>& afterwards = {})
{
    return [=, &link, &registry] {
        ToolContext tool(link, registry, services, window->commands().query.backDoorOpenCommand, procedure);
        {
            Logic logic(tool.session);
            Dialog dialog(logic, tool.session, window);
            dialog.run();
        }
        if (afterwards)
            afterwards(tool.session);
    };
}

} // namespace

void TerminalWindow::bindTools()
{
    const QHash<Control, std::function<void()>> openers{
        {ui::main_menu::eepromExport,
         opener<EepromExport, EepromExportDialog>(this, *door_, registry_, services_, QStringLiteral("EEPROM export"))},
        // An import that wrote, even part of the table, leaves the information panel behind what
        // the instrument holds: its settings are read back as when it became current.
        {ui::main_menu::eepromImport,
         opener<EepromImport, EepromImportDialog>(this, *door_, registry_, services_, QStringLiteral("EEPROM import"),
                                                  [this](const ToolSession& session) {
                                                      if (session.writesSent() > 0)
                                                          sync_->synchronizeDevice(registry_.currentDevice);
                                                  })},
        {ui::main_menu::editGasInfo, opener<GasTableEditor, GasTableDialog>(this, *door_, registry_, services_,
                                                                            QStringLiteral("Gas table editor"))},
        {ui::main_menu::calibrateAnalog,
         opener<AnalogCalibration, CalibrationDialog>(this, *door_, registry_, services_,
                                                      QStringLiteral("ADC/DAC calibration"))},
        {ui::main_menu::calibrateGasTable, opener<Linearization, LinearizationDialog>(
                                               this, *door_, registry_, services_, QStringLiteral("Linearization"))},
        {ui::main_menu::zeroAdjust,
         opener<ZeroAdjust, ZeroDialog>(this, *door_, registry_, services_, QStringLiteral("Manual zero"))},
    };
    for (const auto& [name, handler] : commands_->tools.menuHandlers(openers))
        wireMenu(name, handler);

    // Span setting asks its own two questions and runs inside the menu command.
    wireMenu(ui::main_menu::setSpan, [this] {
        ToolContext tool(*door_, registry_, services_, commands_->query.backDoorOpenCommand,
                         QStringLiteral("Span setting"));
        SpanSetting span(tool.session, view_, *cancelFlag_);
        SpanReadingWindow reading(span, this);
        SpanProgressWindow progress(span, tool.session, this);
        span.run();
    });
}

} // namespace nxf
