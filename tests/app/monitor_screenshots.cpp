// Pictures of monitoring for docs/: the main window against nxf-sim (paced at 9600 baud) in
// single-device monitoring and in multi-device monitoring with views of 4 and 8, each after it
// has run long enough for the trend plot to show a trace, single-device monitoring waiting for
// a line that went away, and the trend of eight instruments set a little apart.
// Offscreen; each picture is the window grabbed as drawn.
//
// Usage: monitor_screenshots OUT-DIR [seconds per picture, default 25] [picture names: only those]
#include "app/main_window.h"
#include "app/system_clock.h"
#include "common/event_wait.h"
#include "common/program_dir.h"
#include "controls/main_menu_controls.h"
#include "controls/single_monitor_controls.h"
#include "port/qt_serial_port.h"
#include "port/settings_store.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

class PrintedPrompts : public nxf::Prompts {
public:
    nxf::PromptButton message(const QString& text, const QString&, nxf::PromptButtons, nxf::PromptIcon,
                              std::optional<nxf::PromptButton>) override
    {
        std::fprintf(stderr, "asked: %s\n", qPrintable(text));
        return nxf::PromptButton::Ok;
    }
    void postMessage(const QString& text, const QString& title, nxf::PromptButtons buttons, nxf::PromptIcon icon,
                     std::function<void(nxf::PromptButton)> answered) override
    {
        const nxf::PromptButton b = message(text, title, buttons, icon, std::nullopt);
        QTimer::singleShot(0, [b, answered = std::move(answered)] { answered(b); });
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

struct Shot {
    const char* file;
    QStringList names;          // one instrument each, addresses 0A, 0B, ...
    QString silent;             // an address that never answers
    int viewSize;               // 0: single-device monitoring
    int vanishAfter = 0;        // the line is unplugged after this many commands and stays away
    QStringList simFaults = {}; // more of nxf-sim's fault options
    QList<int> flows = {};      // the true flow of each instrument, % of span (default 50)
};

// Sets an instrument's true flow through the simulator's bench input and waits for its answer.
bool setFlow(QProcess& sim, const QString& address, int percent)
{
    sim.write(QStringLiteral("%1 flow %2\n").arg(address).arg(percent).toLatin1());
    QByteArray heard;
    while (!heard.contains("nxf-sim: ok:") && sim.waitForReadyRead(5000))
        heard += sim.readAll();
    return heard.contains("nxf-sim: ok:");
}

bool take(const Shot& shot, const QString& outDir, int seconds)
{
    QTemporaryDir dir;
    nxf::setProgramDirForTesting(dir.path());
    QFile setup(dir.filePath("setup.dat"));
    setup.open(QIODevice::WriteOnly);
    QStringList addresses;
    for (int i = 0; i < shot.names.size(); ++i) {
        const QString address = QStringLiteral("%1").arg(10 + i, 2, 16, QLatin1Char('0')).toUpper();
        addresses << address;
        setup.write(
            QStringLiteral("\"%1\",\"%2\",\"%3\",1,1,1,0,1\r\n").arg(i + 1).arg(address, shot.names[i]).toLatin1());
    }
    setup.close();

    QProcess sim;
    QStringList args{"--rs485", addresses.join(','), "--link", dir.filePath("Com1"), "--baud", "9600"};
    if (!shot.silent.isEmpty())
        args << "--silent" << shot.silent;
    if (shot.vanishAfter > 0)
        args << "--vanish-after" << QString::number(shot.vanishAfter);
    args << shot.simFaults;
    if (!shot.flows.isEmpty())
        args << "--control-stdin";
    sim.start(QStringLiteral(NXF_SIM_PATH), args);
    bool ready = false;
    while (!ready && sim.waitForReadyRead(10000))
        ready = sim.readAll().contains("serving on");
    if (!ready)
        return false;
    for (qsizetype i = 0; i < shot.flows.size() && i < addresses.size(); ++i)
        if (!setFlow(sim, addresses[i], shot.flows[i]))
            return false;

    nxf::SettingsStore store(std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat));
    store.setPortPath(1, dir.filePath("Com1"));
    store.setText(nxf::SettingKey::Interface, "False");
    store.setText(nxf::SettingKey::CommPort, "1");
    store.setText(nxf::SettingKey::DevInfo, "1");
    store.setText(nxf::SettingKey::TimeSs, "2"); // 200 ms
    store.setText(nxf::SettingKey::TimeMs, "1"); // 100 ms
    nxf::QtSerialPort port(store);
    PrintedPrompts prompts;
    nxf::SystemClock clock;
    bool saved = false;
    {
        nxf::TerminalWindow window({port, store, prompts, clock});
        window.resize(1180, 780);
        window.show();
        window.startUp();
        const auto trigger = [&](const nxf::Control& name) {
            if (auto* a = window.findChild<QAction*>(name))
                a->trigger();
        };
        const auto click = [&](const nxf::Control& name) {
            if (auto* b = window.findChild<QAbstractButton*>(name))
                b->click();
        };
        if (shot.viewSize == 0) {
            trigger(nxf::ui::main_menu::monitorSingle);
            click(nxf::ui::single_monitor::flowAlarmOnOff); // flow alarm on
            click(nxf::ui::single_monitor::totalizerOnOff); // totalizer counting
        } else {
            trigger(shot.viewSize == 8 ? nxf::ui::main_menu::eightDevices : nxf::ui::main_menu::fourDevices);
            trigger(nxf::ui::main_menu::monitorMultiple);
        }
        nxf::pauseEvents(seconds * 1000);
        const QString path = QDir(outDir).filePath(QLatin1String(shot.file));
        saved = window.grab().save(path);
        std::printf("%s\n", qPrintable(path));
        trigger(shot.viewSize == 0 ? nxf::ui::main_menu::monitorSingle : nxf::ui::main_menu::monitorMultiple);
        nxf::pauseEvents(500);
    }
    sim.terminate();
    sim.waitForFinished(3000);
    nxf::setProgramDirForTesting({});
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT-DIR [seconds] [picture ...]\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 25;
    const Shot shots[] = {
        {"monitor-single.png", {"Reactor N2", "Purge Ar"}, {}, 0},
        {"monitor-multi4.png",
         {"Reactor N2", "Purge Ar", "Carrier He", "Burner H2", "Oxidizer O2", "Vent CO2"},
         "0C",
         4},
        {"monitor-multi8.png",
         {"Reactor N2", "Purge Ar", "Carrier He", "Burner H2", "Oxidizer O2", "Vent CO2", "Dilution Air", "Shield Ar",
          "Spare N2"},
         "0D",
         8},
        {"monitor-reconnecting.png", {"Reactor N2", "Purge Ar"}, {}, 0, 150},
        // 0B's temperature and pressure are never answered, 0C is silent, 0D answers markup and
        // an escape sequence: shown literally and as missing, never as readings.
        {"monitor-missing.png",
         {"Reactor N2", "Purge Ar", "Carrier He", "<b>Vent</b> CO2"},
         "0C",
         4,
         0,
         {"--mute", "0B:TR", "--mute", "0B:PR", "--reply", "0D:f=<i>5.0</i>\\x1B[2J"}},
        // An instrument at 0D answering for every address: the others' polls collide.
        {"monitor-collision.png",
         {"Reactor N2", "Purge Ar", "Carrier He", "Burner H2"},
         {},
         4,
         0,
         {"--impostor", "0D"}},
        // Eight instruments near one another in one unit: eight colours.
        {"trend-eight-instruments.png",
         {"Reactor N2", "Purge Ar", "Carrier He", "Burner H2", "Oxidizer O2", "Vent CO2", "Dilution Air", "Shield Ar"},
         {},
         8,
         0,
         {},
         {38, 42, 46, 50, 54, 58, 62, 66}},
    };
    QStringList only;
    for (int i = 3; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    bool ok = true;
    for (const Shot& s : shots)
        if (only.isEmpty() || only.contains(QLatin1String(s.file)))
            ok = take(s, outDir, seconds) && ok;
    return ok ? 0 : 1;
}
