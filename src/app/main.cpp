// nxf-terminal: the NXF Control Terminal program.
#include "app/main_window.h"
#include "app/system_clock.h"
#include "app/widget_prompts.h"
#include "controls/main_window_controls.h"
#include "port/qt_serial_port.h"
#include "port/settings_store.h"
#include "widgets/desktop_colours.h"
#include "widgets/fit_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(nxf::TerminalWindow::kTitle);
    QApplication::setApplicationName(nxf::TerminalWindow::kTitle);
    QApplication::setApplicationDisplayName(nxf::TerminalWindow::kTitle);
    nxf::installWindowFit(app);

    // Qt has taken its own options (-style) out of the arguments by now.
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption dark(QStringLiteral("dark"),
                                  QStringLiteral("Dark windows: the Fusion style with a dark palette."));
    options.addOption(dark);
    options.process(app);
    // Fusion draws every part from the palette, which not every desktop style does.
    if (options.isSet(dark)) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(nxf::darkPalette());
    }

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
