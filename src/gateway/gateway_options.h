#pragma once
// What nxf-monitor is told to do: its command line over the window's own settings. With no option
// it watches the line the operator configured in the window (port, wiring, speed, multi-device
// sampling interval, the device table beside the program); each option overrides one of them.

#include "transport/framing.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace nxf {

class SettingsStore;

struct GatewayOptions {
    QString portPath;
    Wiring wiring = Wiring::Rs232;
    QString lineSettings = QStringLiteral("9600,N,8,1");
    int handshaking = 0;
    QString setupFile;
    int intervalMs = 50; // between visits; 0: as fast as the line allows
    QString csvPath;     // empty: no CSV
    QString mqttUrl;     // empty: no MQTT
    int durationS = 0;   // 0: until SIGINT or SIGTERM
};

struct GatewayCommandLine {
    std::optional<GatewayOptions> options; // nothing when the program is to stop at once
    QString error;                         // why the command line was refused; empty when it was not
    QString helpText;                      // --help: what to print, then exit 0
};

// `arguments` as main gets them (the program's name first). `setupDir` holds the window's
// setup.dat.
GatewayCommandLine parseGatewayCommandLine(const QStringList& arguments, const SettingsStore& window,
                                           const QString& setupDir);

} // namespace nxf
