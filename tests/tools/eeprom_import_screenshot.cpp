// The picture of an EEPROM import in progress for docs/: the main window against nxf-sim at 9600
// baud, the instrument's table exported to a file, then Tools > EEPROM > Import run from the menu
// with that file; once `at` locations are written the import dialog is grabbed to OUT.png, and
// the import runs on to its end (so a screen grabber started with the program sees it mid-way).
//
// Usage: eeprom_import_screenshot OUT.png [locations written, default 50] [--dark]
#include "app/system_clock.h"
#include "controls/eeprom_controls.h"
#include "controls/main_menu_controls.h"
#include "e2e/window_fixture.h"
#include "tools/audit_log.h"
#include "tools/eeprom/eeprom_dialogs.h"
#include "tools/eeprom/eeprom_export.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>

namespace {

// Fusion's colours for a dark desktop, to judge the dialog there.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(220, 220, 220), disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("NXF_SIM", NXF_SIM_PATH);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [locations written, default 50] [--dark]\n", argv[0]);
        return 2;
    }
    const QString out = args[1];
    const int at = args.size() > 2 && args[2] != QLatin1String("--dark") ? args[2].toInt() : 50;
    if (args.contains(QStringLiteral("--dark"))) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    }

    nxf::SystemClock clock;
    nxf::test::WindowFixture f({"--rs485", "0A", "--baud", "9600", "--back-door-open", "--no-noise"}, false,
                               "\"1\",\"0A\",\"Reactor N2\",1,1,1,0,1\r\n", &clock);
    if (!f.sim.ready())
        return 1;
    f.store.setText(nxf::SettingKey::DevInfo, "1");
    f.window->resize(900, 560);
    f.window->startUp();
    const QString table = f.dir.filePath("NXF23010.epr");
    { // The instrument's own table, as Export saves it.
        nxf::AuditLog audit(f.dir.filePath("calibration.log"));
        nxf::ToolSession session(f.window->exchanges(), f.window->registry(), f.prompts, clock, audit, "Export");
        nxf::EepromExport exporter(session);
        if (!exporter.load())
            return 1;
        f.prompts.answerFile(table);
        exporter.save();
    }
    bool saved = false;
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* dialog = f.window->findChild<nxf::EepromImportDialog*>();
        if (!dialog)
            return;
        f.prompts.answerFile(table);
        dialog->findChild<QPushButton*>(nxf::ui::eeprom::openFile)->click();
        auto* bar = dialog->findChild<QProgressBar*>(nxf::ui::eeprom::importProgress);
        QObject::connect(bar, &QProgressBar::valueChanged, dialog, [&, dialog](int written) {
            if (written != at)
                return;
            // Once the text above the bar has followed it.
            QTimer::singleShot(0, dialog, [&, dialog] {
                saved = dialog->grab().save(out);
                std::printf("%s\n", qPrintable(out));
            });
        });
        dialog->findChild<QPushButton*>(nxf::ui::eeprom::upload)->click();
    });
    f.prompts.answer(nxf::PromptButton::Yes);
    f.window->findChild<QAction*>(nxf::ui::main_menu::eepromImport)->trigger();
    return saved ? 0 : 1;
}
