/*
 * Builds the Gas Table Calibration dialog and ties every widget to the Linearization object it is
 * given. Each click, Enter key and scroll bar move goes through runProcedure to a Linearization
 * method. That object's signals come back to highlight the selected row or to finish the dialog.
 * Widgets take their object names from ui::linearization, and bindView connects them to the
 * table's ViewState. beforeClose makes any way of closing restore the engineering unit, just as
 * Exit does.
 */
#include "tools/linearization/linearization_dialog.h"

#include "controls/linearization_controls.h"
#include "widgets/plain_label.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nxf {

LinearizationDialog::LinearizationDialog(Linearization& table, ToolSession& session, QWidget* parent)
    : ToolDialog(session, parent), table_(table)
{
    setObjectName(ui::linearization::window);
    auto* grid = new QGridLayout;
    grid->addWidget(plainLabel(this, QStringLiteral("Point")), 0, 0);
    grid->addWidget(plainLabel(this, QStringLiteral("Flow, %F.S.")), 0, 1);
    grid->addWidget(plainLabel(this, QStringLiteral("Counts")), 0, 2);
    grid->addWidget(plainLabel(this, QStringLiteral("Location")), 0, 3);
    auto* options = new QButtonGroup(this);
    options->setObjectName(ui::linearization::pointOptions);
    // The width of one '0' in the dialog font; each box is eight digits wide plus 12 pixels, while
    // up to nine characters may be typed.
    const int digitWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int r = 0; r < Linearization::kRows; ++r) {
        // Row r is labelled with its flow point, 100 - 10r: row 0 gives "100 %" and row 9 gives
        // "10 %", the same order as Linearization's rows.
        auto* option = new QRadioButton(QStringLiteral("%1 %").arg(100 - 10 * r), this);
        option->setObjectName(ui::linearization::pointOptions[r]);
        // The group id is the row index, so idClicked hands the row straight to selectRow.
        options->addButton(option, r);
        flow_[r] = new QLineEdit(this);
        flow_[r]->setObjectName(ui::linearization::flows[r]);
        counts_[r] = new QLineEdit(this);
        counts_[r]->setObjectName(ui::linearization::counts[r]);
        for (QLineEdit* box : {flow_[r], counts_[r]}) {
            box->setFixedWidth(digitWidth * 8 + 12);
            box->setMaxLength(9);
            box->setAlignment(Qt::AlignRight);
        }
        auto* location = plainLabel(this);
        location->setObjectName(ui::linearization::locations[r]);
        grid->addWidget(option, r + 1, 0);
        grid->addWidget(flow_[r], r + 1, 1);
        grid->addWidget(counts_[r], r + 1, 2);
        grid->addWidget(location, r + 1, 3, Qt::AlignCenter);

        // The counts and flow boxes are wired alike, differing only in the flag given to
        // filterNumericKeys. Refused keys go to keyRefused, and Enter sends the box's current text
        // for its row inside runProcedure.
        filterNumericKeys(
            counts_[r], false, [this](QChar key) { table_.keyRefused(key); },
            [this, r] { runProcedure([this, r] { table_.countsEntered(r, counts_[r]->text()); }); });
        filterNumericKeys(
            flow_[r], true, [this](QChar key) { table_.keyRefused(key); },
            [this, r] { runProcedure([this, r] { table_.flowEntered(r, flow_[r]->text()); }); });
    }
    connect(options, &QButtonGroup::idClicked, this,
            [this](int r) { runProcedure([this, r] { table_.selectRow(r); }); });

    auto* scroll = new QScrollBar(Qt::Vertical, this);
    scroll->setObjectName(ui::linearization::countsScroll);
    // The bar's range equals kMinCounts..kMaxCounts, so every value it emits is within the counts
    // the table accepts.
    scroll->setRange(Linearization::kMinCounts, Linearization::kMaxCounts);
    scroll->setPageStep(16);
    // Inverting the controls along with the appearance keeps wheel and keys moving the value the
    // same way the handle appears to move.
    scroll->setInvertedAppearance(true); // 4095 at the top
    scroll->setInvertedControls(true);
    // Each new value, including every step of a drag, is handed to scrollChanged.
    connect(scroll, &QScrollBar::valueChanged, this,
            [this](int v) { runProcedure([this, v] { table_.scrollChanged(v); }); });
    auto* scale = new QVBoxLayout;
    scale->addWidget(plainLabel(this, QStringLiteral("4095")));
    scale->addStretch();
    scale->addWidget(plainLabel(this, QStringLiteral("120")));
    auto* bar = new QHBoxLayout;
    bar->addWidget(scroll);
    bar->addLayout(scale);
    // The bar fills column 4 across grid rows 1 to 10, beside all ten table rows.
    grid->addLayout(bar, 1, 4, Linearization::kRows, 1);

    QPushButton* exit = makeButton(ui::linearization::exitTool, QStringLiteral("Exit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    bindView(table_.view);
    connect(exit, &QPushButton::clicked, this, [this] { runProcedure([this] { table_.exit(); }); });
    // rowSelected drives the highlighting, and closeRequested (raised after Exit) finishes the
    // dialog.
    connect(&table_, &Linearization::rowSelected, this, &LinearizationDialog::highlight);
    connect(&table_, &Linearization::closeRequested, this, &ToolDialog::finish);
    // Any close other than Exit still restores the engineering unit.
    beforeClose = [this] { table_.restoreUnit(); };
}

// Every box gets a fresh copy of the dialog palette, so the previously selected row returns to
// normal colours. Only the boxes of `row` get a light-yellow base and red text; a row outside 0-9
// leaves every box normal.
void LinearizationDialog::highlight(int row)
{
    for (int r = 0; r < Linearization::kRows; ++r) {
        for (QLineEdit* box : {flow_[r], counts_[r]}) {
            QPalette p = palette();
            if (r == row) {
                p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0x80));
                p.setColor(QPalette::Text, Qt::red);
            }
            box->setPalette(p);
        }
    }
}

// Shows the dialog with load as its set-up step.
void LinearizationDialog::run()
{
    execWith([this] { table_.load(); });
}

} // namespace nxf
