// nxf-terminal: the NXF Control Terminal program.
#include "app/main_window.h"
#include "app/system_clock.h"
#include "app/widget_prompts.h"
#include "controls/main_window_controls.h"
#include "port/qt_serial_port.h"
#include "port/settings_store.h"
#include "widgets/fit_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(nxf::TerminalWindow::kTitle);
    QApplication::setApplicationName(nxf::TerminalWindow::kTitle);
    QApplication::setApplicationDisplayName(nxf::TerminalWindow::kTitle);
    nxf::installWindowFit(app);

    nxf::SettingsStore store;
    nxf::QtSerialPort port(store);
    port.setObjectName(nxf::ui::main_window::serialPort);
    nxf::WidgetPrompts prompts;
    nxf::FileFolders folders(store);
    prompts.setFileFolders(&folders);
    nxf::SystemClock clock;

    nxf::TerminalWindow window({port, store, prompts, clock});
    prompts.setParent(&window);
    window.show();
    window.startUp();
    return app.exec();
}
