/*
 * Turns the Totalizer and Timer menu items into guarded exchanges with the current device. The
 * stored device state and the info panel change only when the reply matches what the code expects.
 * Mode switches and number settings go through the shared runModeSwitch and runNumberSetting
 * helpers, described by the constant tables and the prompt specs built here. Reading, the resets
 * and the timer talk to the runner directly, and menuHandlers ties each menu control to its
 * method.
 */
#include "commands/totalizer_commands.h"

#include "commands/number_input.h"
#include "commands/setting_exchange.h"
#include "common/number_text.h"
#include "controls/main_menu_controls.h"

namespace nxf {

namespace {

// Enable and disable differ only in the command, the expected reply and the value 1 or 0 written
// to totalizerEnabled; both report to the panel through setTotalizerMode.
constexpr ModeSwitch kEnable{
    "t,e", "TE", AckMatch::Whole, &DeviceState::totalizerEnabled, 1, &InfoPanelView::setTotalizerMode};
constexpr ModeSwitch kDisable{
    "t,d", "TD", AckMatch::Whole, &DeviceState::totalizerEnabled, 0, &InfoPanelView::setTotalizerMode};

} // namespace

TotalizerCommands::TotalizerCommands(CommandRunner& runner, ViewState& view) : runner_(runner), infoPanel_(view) {}

void TotalizerCommands::readTotalizer()
{
    DeviceRegistry& registry = runner_.registry();
    const int p = registry.currentDevice;
    // The position is read once, so the reading is stored on the device that was current when the
    // command went out.
    const std::optional<QString> reply = runner_.guarded(QStringLiteral("t,r"), p);
    // An error text is a reply too, but taking its value would zero the stored total.
    if (reply && startsWithNumber(*reply))
        registry.state(p).totalizer = value(*reply);
}

void TotalizerCommands::enableTotalizer() { runModeSwitch(runner_, infoPanel_, kEnable); }

void TotalizerCommands::disableTotalizer() { runModeSwitch(runner_, infoPanel_, kDisable); }

void TotalizerCommands::setStartFlow()
{
    // In order, the spec holds the prompt, the title, the 0 to 110 range rule, the command built
    // from the typed text (typing "50" sends "t,f,50"), the reply text "TF", and the store and
    // panel steps.
    runNumberSetting(
        runner_, infoPanel_,
        {QStringLiteral("Enter start Flow (%F.S.):"), kStartFlowTitle,
         rangeRule(0, 110,
                   refusalText(QStringLiteral("The value of the Start flow has to be "),
                               QStringLiteral("in the range [0-110%]. Try again!"))),
         [](const NumberAnswer& a) { return QStringLiteral("t,f,") + a.text; }, QStringLiteral("TF"),
         [](DeviceState& s, const QString& taken) { s.totalizerStartFlow = value(taken); },
         // The value as the instrument acknowledged it.
         [](InfoPanelView& panel, const DeviceState&, const QString& taken) { panel.setTotalizerStart(taken); }});
}

void TotalizerCommands::setStopVolume()
{
    DeviceRegistry& registry = runner_.registry();
    const QString refusal = refusalText(QStringLiteral("The value of the Stop Volume should "),
                                        QStringLiteral("not be negative. Try again!"));
    // The prompt embeds the volume unit label as it stands when the prompt is built; a negative
    // value gets the refusal text, and any value of 0 or more gets an empty text.
    runNumberSetting(runner_, infoPanel_,
                     {QStringLiteral("Enter Stop Volume (") + registry.volumeUnitLabel + QStringLiteral(" ) :"),
                      kStopVolumeTitle, [refusal](double v) { return v >= 0 ? QString() : refusal; },
                      [](const NumberAnswer& a) { return QStringLiteral("t,l,") + a.text; }, QStringLiteral("TL"),
                      [](DeviceState& s, const QString& taken) { s.totalizerStopVolume = value(taken); },
                      [&registry](InfoPanelView& panel, const DeviceState& s, const QString&) {
                          panel.setTotalizerStop(s.totalizerStopVolume, registry.volumeUnitLabel);
                      }});
}

bool resetTotalizer(CommandRunner& runner, int position, bool ask)
{
    // An invalid position ends before any question. With ask false the question is skipped, and a
    // No returns false with nothing sent.
    if (!DeviceRegistry::isValidPosition(position)
        || (ask
            && !runner.askYesNo(QStringLiteral("WARNING: This will Reset Totalizer to Zero!\r"
                                               "    Do you want to Rset Totalizer?    "))))
        return false;
    const std::optional<QString> reply = runner.guarded(QStringLiteral("t,z"), position);
    // No reply, or any text other than exactly "TZ", leaves the stored total as it was.
    if (!reply || *reply != QLatin1String("TZ"))
        return false;
    runner.registry().state(position).totalizer = 0.0;
    return true;
}

// Uses the default ask, so this menu path always shows the warning first; the result is not used.
void TotalizerCommands::resetTotalizer() { nxf::resetTotalizer(runner_, runner_.registry().currentDevice); }

bool TotalizerCommands::resetTotal() { return nxf::resetTotalizer(runner_, runner_.registry().currentDevice, false); }

void TotalizerCommands::readTimer()
{
    // The reading is shown in the terminal and the status panel only.
    runner_.guarded(QStringLiteral("c,r"));
}

void TotalizerCommands::resetTimer()
{
    if (!runner_.askYesNo(QStringLiteral("WARNING: This will Reset Maintenance Timer to Zero!\r"
                                         "    Do you want to Reset Maintenance Timer?    ")))
        return;
    // The reply is not checked here, and nothing is stored either way.
    runner_.guarded(QStringLiteral("c,c"));
}

MenuHandlers TotalizerCommands::menuHandlers()
{
    // Each handler captures this, so the handlers must not outlive the object.
    return {
        {ui::main_menu::totalizerRead, [this] { readTotalizer(); }},
        {ui::main_menu::totalizerEnable, [this] { enableTotalizer(); }},
        {ui::main_menu::totalizerStartAtFlow, [this] { setStartFlow(); }},
        {ui::main_menu::totalizerStopAtVolume, [this] { setStopVolume(); }},
        {ui::main_menu::totalizerDisable, [this] { disableTotalizer(); }},
        {ui::main_menu::totalizerReset, [this] { resetTotalizer(); }},
        {ui::main_menu::timerRead, [this] { readTimer(); }},
        {ui::main_menu::timerReset, [this] { resetTimer(); }},
    };
}

} // namespace nxf
