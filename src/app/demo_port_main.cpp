// nxf-demo-port: points the terminal's Com1 at the simulator's line for the demo run, unless the
// user has mapped Com1 elsewhere, and prints the wiring mode the terminal will use ("RS232" or
// "RS485") so the simulator can be started to match.
//
// A user with no settings yet gets a first run worth seeing: an RS-485 line, with the device
// information panel and the command monitor shown. What the user changes afterwards is kept.
#include "port/settings_store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

void writeFirstRunSettings(nxf::SettingsStore& store)
{
    store.setFlag(nxf::SettingKey::Interface, false);
    store.setNumber(nxf::SettingKey::DevInfo, 1);
    store.setNumber(nxf::SettingKey::ComMonitor, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: nxf-demo-port LINK-PATH\n";
        return 2;
    }
    const QString link = args.at(1);
    nxf::SettingsStore store;
    if (!QFileInfo::exists(store.fileName())) {
        writeFirstRunSettings(store);
        err << "First run: RS-485 line with the device information panel and the command monitor shown.\n";
    }
    const QString mapped = store.portPath(1);
    if (mapped == nxf::SettingsStore::defaultPortPath(1) || mapped == link) {
        store.setPortPath(1, link);
    } else {
        err << "Com1 is mapped to " << mapped << " and is kept; the simulator is at " << link
            << " (set it in CommPort > Properties).\n";
    }
    const QString commPort = store.text(nxf::SettingKey::CommPort);
    if (!commPort.isEmpty() && commPort != QLatin1String("1"))
        err << "The terminal is set to Com" << commPort
            << "; choose Com1 in CommPort > Properties for the simulator.\n";
    if (!store.sync()) {
        err << "The settings could not be written: " << store.fileName() << "\n";
        return 1;
    }
    const std::optional<bool> rs232 = store.flag(nxf::SettingKey::Interface);
    out << (rs232.value_or(true) ? "RS232" : "RS485") << "\n";
    return 0;
}
