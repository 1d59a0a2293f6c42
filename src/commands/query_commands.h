#pragma once
// The &Query menu: service access to the current instrument. The back door opens direct access to
// the converters and the EEPROM; with it open the &Read, &Write, &Memory and &Update menus are
// usable: live readings of internal channels, direct writes to the output converters, reads and
// writes of EEPROM variables by index, and switching the instrument's own output updating.

#include "commands/command_runner.h"
#include "commands/continuous_read.h"
#include "common/view_state.h"
#include "registry/back_door.h"

#include <QList>
#include <QString>
#include <functional>
#include <span>
#include <utility>

namespace nxf {

// One live reading of the &Read menu.
struct ChannelRead {
    Control menu;
    const char* channel; // after "Read,"
    const char* prompt;
    int intervalSeconds;
};

// One converter write of the &Write menu.
struct OutputWrite {
    Control menu;
    const char* channel; // after "write,"
    const char* title;
    const char* promptStem;
};

class QueryCommands {
public:
    QueryCommands(CommandRunner& runner, ViewState& view, ContinuousRead& reader);

    static std::span<const ChannelRead> channelReads();
    static std::span<const OutputWrite> outputWrites();
    // The menus that only a confirmed open back door enables.
    static const ControlList& backDoorMenus();

    // The state the window starts in: the back-door menus disabled, whatever the instrument's
    // back door is (nothing of it is remembered).
    void showStartState();

    // The instrument's back-door keys. They are settings (section "Instrument") rather than
    // constants in the program, so a site can hold them in its own configuration.
    QString backDoorOpenCommand = kDefaultBackDoorOpenCommand;
    QString backDoorCloseCommand = QStringLiteral("ta,5976,7");

    void openBackDoor();
    void closeBackDoor();
    void readMemory();
    void writeMemory();
    void readChannel(const ChannelRead& read);
    void writeOutput(const OutputWrite& write);
    void disableUpdate();
    void enableUpdate();

    // Each menu item objectName with its handler, for the window to connect.
    MenuHandlers menuHandlers();

    // The range hint of a converter write: PFS channels (5 and up) take a fraction of full scale,
    // the others raw 12-bit counts. Advisory only; the instrument judges the value.
    static QString rangeHint(const QString& channel);

private:
    void setBackDoorMenus(bool enabled);

    CommandRunner& runner_;
    ViewState& view_;
    ContinuousRead& reader_;
};

} // namespace nxf
