/*
 * Lays out one grid row per GasTableEditor field: its label, its bracketed memory location, its
 * text box and its unit, followed by the save progress bar and Save and Cancel. Operator edits go
 * to the editor through setField. Everything the editor shows, enables or hides arrives through
 * its ViewState via bindView, and its closeRequested ends the dialog.
 */
#include "tools/gas_table/gas_table_dialog.h"

#include "controls/gas_table_controls.h"
#include "widgets/plain_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nxf {

namespace {

struct FieldRow {
    const char* label;
    const char* unit;
};

// Indexed by field number in the order of locationOf: row 0 is location 1, and rows 1-10 are
// locations 100-109.
constexpr FieldRow kRows[GasTableEditor::kFields] = {
    {"Serial Number          :", ""}, {"Gas Identifier [1-10] :", ""},   {"Full Scale Range     :", "SLPM"},
    {"Std. Temperature    :", "F"},   {"Standard Pressure  :", "PSI"},   {"Standard Density    :", ""},
    {"Calibration Gas       :", ""},  {"Calibrated at           :", ""}, {"Calibrated by           :", ""},
    {"Calibration Date      :", ""},  {"Calibration Due Date :", ""},
};

} // namespace

GasTableDialog::GasTableDialog(GasTableEditor& editor, ToolSession& session, QWidget* parent)
    : ToolDialog(session, parent), editor_(editor)
{
    setObjectName(ui::gas_table::window);
    setWindowTitle(QStringLiteral("Edit Gas Table"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < GasTableEditor::kFields; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(GasTableEditor::boxName(i));
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 18);
        auto* label = plainLabel(this, QLatin1String(kRows[i].label));
        label->setBuddy(box);
        auto* location = plainLabel(this, QStringLiteral("[%1]").arg(GasTableEditor::locationOf(i)));
        location->setToolTip(QStringLiteral("Memory location"));
        grid->addWidget(label, i, 0);
        grid->addWidget(location, i, 1, Qt::AlignRight);
        grid->addWidget(box, i, 2);
        grid->addWidget(plainLabel(this, QLatin1String(kRows[i].unit)), i, 3);
        // textEdited is emitted only for the operator's edits, not for setText, so filling the
        // boxes is not echoed back into the editor.
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString& text) { editor_.setField(i, text); });
    }
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    auto* bar = new QProgressBar(this);
    bar->setObjectName(ui::gas_table::saveProgress);
    // The range is 0 to 10 because the editor sets the value to the field index after each
    // confirmed write.
    bar->setRange(0, GasTableEditor::kFields - 1);
    bar->setTextVisible(false);
    layout->addWidget(bar);
    layout->addLayout(saveCancelRow(ui::gas_table::save, ui::gas_table::cancel, [this] { editor_.save(); }));

    bindView(editor_.view);
    connect(&editor_, &GasTableEditor::closeRequested, this, &ToolDialog::finish);
}

void GasTableDialog::run()
{
    execWith([this] { editor_.load(); });
}

} // namespace nxf
