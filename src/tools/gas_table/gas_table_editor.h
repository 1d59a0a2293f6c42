#pragma once
// Edit Gas Table (gas_table::window): the descriptive record of the instrument's selected gas table
// and its serial number, eleven texts at memory locations 1 and 100-109, read when the dialog opens
// and all written back on Save, in order, one second apart.  Every text is checked before the first
// write; one that cannot go into a command (a control character, a double quote) is refused with
// the field named, and nothing is written. A field that got no reply when the dialog read it is not
// known: the reading stops there and Save stays disabled, so a blank can never be written over a
// value the dialog did not see.

#include "common/view_state.h"
#include "controls/gas_table_controls.h"
#include "tools/tool_exchange.h"

#include <QObject>
#include <QStringList>
#include <array>

namespace nxf {

class GasTableEditor : public QObject {
    Q_OBJECT
public:
    static constexpr int kFields = 11;
    static constexpr int kPauseMs = 1000;
    // Memory location of field i.
    static int locationOf(int field) { return field == 0 ? 1 : 99 + field; }
    // The text box of field i.
    static Control boxName(int field) { return ui::gas_table::fields[field]; }

    explicit GasTableEditor(ToolSession& session, QObject* parent = nullptr);

    // gas_table::window (caption), Text2_0..Text2_10, gas_table::save, gas_table::cancel,
    // gas_table::saveProgress.
    ViewState view;

    // Sets the caption and reads the fields. False when the reading stopped.
    bool load();
    // The operator edited field i.
    void setField(int field, const QString& text);
    QString field(int field) const { return fields_.at(field); }
    // Writes the eleven fields; the dialog closes afterwards, whatever the outcome (except a
    // refused text, which writes nothing and leaves the dialog open for correction).
    void save();

signals:
    void closeRequested();

private:
    ToolSession& session_;
    std::array<QString, kFields> read_{};   // the replies as read
    std::array<QString, kFields> fields_{}; // the texts in the boxes
    bool loaded_ = false;
};

} // namespace nxf
