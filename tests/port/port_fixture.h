#pragma once
// A port controller over the in-memory port, scripted prompts, a hand-moved clock and a settings
// file of its own, with the window effects it signals recorded.

#include "port/port_controller.h"
#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/scripted_prompts.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace nxf::test {

// Scripted prompts that can also act while a question is on screen, as a user or the line would.
class ActingPrompts : public ScriptedPrompts {
public:
    PromptButton message(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                         std::optional<PromptButton> def) override
    {
        if (whileAsked)
            whileAsked();
        return ScriptedPrompts::message(text, title, buttons, icon, def);
    }
    std::function<void()> whileAsked;
};

class PortFixture : public ::testing::Test {
protected:
    PortFixture()
    {
        QObject::connect(&controller, &PortController::panelText,
                         [this](const QString& key, const QString& text) { panels[key] = text; });
        QObject::connect(&controller, &PortController::openIndicatorsChanged, [this](bool open, bool withInfoKey) {
            indicators.push_back(open);
            infoKeyFollows.push_back(withInfoKey);
        });
        QObject::connect(&controller, &PortController::interfaceLoaded, [this](Wiring w) { loaded.push_back(w); });
        QObject::connect(&controller, &PortController::wiringChanged, [this](Wiring w) { wiring = w; });
        QObject::connect(&controller, &PortController::interfaceSelected, [this](Wiring w) { selected.push_back(w); });
        QObject::connect(&controller, &PortController::singleSamplingIntervalChanged, [this](int ms) { timer4 = ms; });
        QObject::connect(&controller, &PortController::singleRecordingIntervalChanged, [this](int ms) { timer5 = ms; });
    }

    QString iniPath() const { return dir.filePath("nxf.ini"); }
    // A second view of the same file, to see what was stored.
    std::unique_ptr<QSettings> stored()
    {
        store.sync();
        return std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
    }
    QTimer* timer1() const { return controller.findChild<QTimer*>("Timer1"); }

    QTemporaryDir dir;
    SettingsStore store{std::make_unique<QSettings>(dir.filePath("nxf.ini"), QSettings::IniFormat)};
    FakeSerialPort port;
    ActingPrompts prompts;
    FakeClock clock;
    PortController controller{port, store, prompts, clock};
    Wiring wiring = controller.wiring(); // as the command link follows it

    QMap<QString, QString> panels;
    std::vector<bool> indicators;
    std::vector<bool> infoKeyFollows; // whether each change also set the "TransmitTextFile" key
    std::vector<Wiring> loaded;
    std::vector<Wiring> selected;
    int timer4 = -1;
    int timer5 = -1;
};

} // namespace nxf::test
