#pragma once
// The entries of the &Tools menu that open a maintenance dialog: each asks its question first and
// opens the dialog (modally) only on Yes. The dialogs themselves are handed in by the window.

#include "commands/command_runner.h"
#include "common/control.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <span>
#include <utility>

namespace nxf {

struct ToolEntry {
    Control menu;
    QString question; // asked before the dialog opens
};

class ToolEntryPoints {
public:
    explicit ToolEntryPoints(CommandRunner& runner);

    static std::span<const ToolEntry> entries();

    // Asks the entry's question; on Yes runs `open`. False when the answer was No.
    bool confirmAndOpen(const ToolEntry& entry, const std::function<void()>& open);

    // A handler for each entry whose dialog opener is given (by menu item objectName).
    MenuHandlers menuHandlers(const QHash<Control, std::function<void()>>& openers);

private:
    CommandRunner& runner_;
};

} // namespace nxf
