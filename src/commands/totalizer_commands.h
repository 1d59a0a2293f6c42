#pragma once
// The Totalizer and Timer menus: the current device's flow totalizer (reading, start flow, stop
// volume, enable, disable, reset) and its maintenance timer. Each setting is stored and shown only
// when the instrument acknowledges it.

#include "commands/command_runner.h"
#include "common/view_state.h"
#include "registry/info_panel_view.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace nxf {

// Asks the totalizer reset question (unless `ask` is false) and, on Yes, resets the totalizer of
// the device at `position` in a guarded exchange; only the reply "TZ" confirms, and the stored
// total becomes 0. True when confirmed.
bool resetTotalizer(CommandRunner& runner, int position, bool ask = true);

class TotalizerCommands {
public:
    static inline const QString kStartFlowTitle = QStringLiteral("Totalizer Start Flow");
    static inline const QString kStopVolumeTitle = QStringLiteral("Totalizer Stop Volume");

    TotalizerCommands(CommandRunner& runner, ViewState& view);

    void readTotalizer();    // main_menu::totalizerRead
    void enableTotalizer();  // main_menu::totalizerEnable
    void setStartFlow();     // main_menu::totalizerStartAtFlow
    void setStopVolume();    // main_menu::totalizerStopAtVolume
    void disableTotalizer(); // main_menu::totalizerDisable
    void resetTotalizer();   // main_menu::totalizerReset
    // The reset without its question: "t,z" to the current device; true when acknowledged (the
    // stored total is then 0).
    bool resetTotal();
    void readTimer();  // main_menu::timerRead
    void resetTimer(); // main_menu::timerReset

    // Menu item objectName -> handler.
    MenuHandlers menuHandlers();

private:
    CommandRunner& runner_;
    InfoPanelView infoPanel_;
};

} // namespace nxf
