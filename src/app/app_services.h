#pragma once
// What the main window is given rather than creates: the serial port, the settings store, the
// message boxes and the clock. The program passes the real ones; tests pass fakes.

namespace nxf {

class SerialPort;
class SettingsStore;
class Prompts;
class Clock;

struct AppServices {
    SerialPort& port;
    SettingsStore& store;
    Prompts& prompts;
    Clock& clock;
};

} // namespace nxf
