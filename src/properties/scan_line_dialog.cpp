/*
 * Builds the Scan Line dialog around a LineScan that shares the dialog's ViewState. The
 * constructor lays out the widgets, binds them to that state by object name and republishes it.
 * showEvent queues one run of the scan, and reject during a scan only cancels it, leaving the
 * close to runScan. Each findsChanged rebuilds every table row from finds(). tickChanged passes
 * the operator's ticks to the logic and reverts any tick it refuses, while filling_ mutes the
 * cellChanged signals the dialog's own edits raise.
 */
#include "properties/scan_line_dialog.h"

#include "common/wire_text.h"
#include "controls/scan_line_controls.h"
#include "widgets/plain_label.h"
#include "widgets/view_binder.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace nxf {

namespace {

// The order is the column index used both for kColumns and for the table's columns, so the two
// must stay in step.
enum Column { TickColumn, AddressColumn, SerialColumn, DescriptionColumn, UnitColumn, FullScaleColumn, NoteColumn };

// Header and width in average characters; a longer text is cut with an ellipsis and shown whole in
// its tool tip, so a reply of any length cannot widen the dialog.
struct ColumnDef {
    const char* header;
    int characters;
};
// A column is as wide as its character count times the font's average width or its header text,
// whichever is wider, plus 16 pixels.
constexpr ColumnDef kColumns[] = {
    {"Add", 4},  {"Address", 7},    {"Serial number", 14}, {"Description", 26},
    {"Unit", 7}, {"Full scale", 9}, {"Note", 22},
};

QPushButton* makeButton(QWidget* parent, const Control& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Turning off auto-default stops a focused button from becoming the dialog's default, so Enter
    // does not press Add or Cancel merely because it has focus.
    button->setAutoDefault(false);
    return button;
}

// A row that cannot be added is greyed.
QTableWidgetItem* textItem(const QString& lineText, bool addable)
{
    const QString shown = visibleText(lineText);
    auto* item = new QTableWidgetItem(shown);
    // Without ItemIsEnabled the cell is drawn greyed; neither flag set allows selecting or
    // editing.
    item->setFlags(addable ? Qt::ItemIsEnabled : Qt::NoItemFlags);
    item->setToolTip(plainToolTip(shown));
    return item;
}

} // namespace

ScanLineDialog::ScanLineDialog(CommandRunner& runner, Clock& clock, QWidget* parent, const QString& directory)
    : QDialog(parent)
{
    setObjectName(ui::scan_line::window);
    setWindowTitle(QStringLiteral("Scan Line"));
    setModal(true);
    // view_ is declared before logic_ and so exists when passed in; the dialog owns logic_ as its
    // Qt parent.
    logic_ = new LineScan(runner, view_, clock, directory, this);

    auto* layout = new QVBoxLayout(this);
    PlainLabel* asking = plainLabel(this, {}, ui::scan_line::asking);
    asking->setWidthLimit(80);
    layout->addWidget(asking);
    auto* progressRow = new QHBoxLayout;
    auto* bar = new QProgressBar(this);
    bar->setObjectName(ui::scan_line::progress);
    bar->setRange(0, LineScan::kProgressSteps);
    bar->setTextVisible(false);
    progressRow->addWidget(bar, 1);
    PlainLabel* timeLeft = plainLabel(this, {}, ui::scan_line::timeLeft);
    // The label is kept wide enough for the longest time text, so the bar does not shift as the
    // digits change.
    timeLeft->setMinimumWidth(timeLeft->fontMetrics().horizontalAdvance(QStringLiteral("Time left: 00:00")));
    progressRow->addWidget(timeLeft);
    layout->addLayout(progressRow);

    table_ = new QTableWidget(0, int(std::size(kColumns)), this);
    table_->setObjectName(ui::scan_line::found);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->hide();
    const int charWidth = table_->fontMetrics().averageCharWidth();
    int width = 0;
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        const QString header = QString::fromLatin1(kColumns[c].header);
        // With an average width of 7 pixels, Description gets 26 × 7 = 182 against its header's
        // width, and then 182 + 16 = 198.
        const int w =
            std::max(kColumns[c].characters * charWidth, table_->fontMetrics().horizontalAdvance(header)) + 16;
        table_->setHorizontalHeaderItem(c, new QTableWidgetItem(header));
        table_->setColumnWidth(c, w);
        width += w;
    }
    table_->horizontalHeader()->setStretchLastSection(true);
    const int rowHeight = table_->verticalHeader()->defaultSectionSize();
    // The minimum size fits all columns side by side, the header and eight rows, so the table
    // opens without scrolling for up to eight finds.
    table_->setMinimumSize(width + 2 * table_->frameWidth() + 4,
                           table_->horizontalHeader()->sizeHint().height() + 8 * rowHeight + 2 * table_->frameWidth());
    layout->addWidget(table_, 1);

    auto* buttons = new QHBoxLayout;
    QPushButton* add = makeButton(this, ui::scan_line::add, QStringLiteral("&Add"));
    add->setToolTip(QStringLiteral("Add the ticked instruments to the device table"));
    QPushButton* cancel = makeButton(this, ui::scan_line::cancel, QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    binding_ = bindViewState(view_, this);
    // The logic set its first state before the controls were bound.
    view_.republish();

    connect(logic_, &LineScan::findsChanged, this, &ScanLineDialog::fillTable);
    connect(table_, &QTableWidget::cellChanged, this, &ScanLineDialog::tickChanged);
    // Add closes the dialog only when add() reports success; otherwise the dialog stays open with
    // its rows.
    connect(add, &QPushButton::clicked, this, [this] {
        if (logic_->add())
            accept();
    });
    // Cancel goes through the overridden reject, as Escape and the close box do, so all three stop
    // a running scan first.
    connect(cancel, &QPushButton::clicked, this, &ScanLineDialog::reject);
}

QStringList ScanLineDialog::missedControlNames() const { return binding_->missedNames(); }

void ScanLineDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent fires on every show, so started_ makes sure the scan is queued only once.
    if (started_)
        return;
    started_ = true;
    // Started from the event loop, so the dialog is drawn before the first query goes out.
    QTimer::singleShot(0, this, &ScanLineDialog::runScan);
}

void ScanLineDialog::runScan()
{
    logic_->run();
    // closeAfterScan_ was set by a reject during the scan; the logic is no longer running, so the
    // dialog closes now.
    if (closeAfterScan_)
        QDialog::reject();
}

void ScanLineDialog::reject()
{
    // A running scan is only asked to stop here; closing is left to runScan once run() has
    // returned.
    if (logic_->running()) {
        logic_->cancel();
        closeAfterScan_ = true;
        return;
    }
    QDialog::reject();
}

void ScanLineDialog::fillTable()
{
    // setItem and setCheckState emit cellChanged, and filling_ makes tickChanged ignore those
    // signals.
    filling_ = true;
    const std::vector<ScanFind>& finds = logic_->finds();
    table_->setRowCount(int(finds.size()));
    for (int row = 0; row < int(finds.size()); ++row) {
        const ScanFind& find = finds[std::size_t(row)];
        auto* tick = new QTableWidgetItem;
        // A row already in the table gets no check box and cannot be ticked.
        if (find.inTable) {
            tick->setFlags(Qt::NoItemFlags);
        } else {
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            tick->setCheckState(find.ticked ? Qt::Checked : Qt::Unchecked);
        }
        table_->setItem(row, TickColumn, tick);
        const bool addable = !find.inTable;
        table_->setItem(row, AddressColumn, textItem(find.address, addable));
        table_->setItem(row, SerialColumn, textItem(find.serialNumber, addable));
        table_->setItem(row, DescriptionColumn, textItem(find.description(), addable));
        table_->setItem(row, UnitColumn, textItem(find.unit, addable));
        table_->setItem(row, FullScaleColumn, textItem(find.fullScale, addable));
        table_->setItem(row, NoteColumn, textItem(find.note(), addable));
    }
    filling_ = false;
}

void ScanLineDialog::tickChanged(int row, int column)
{
    if (filling_ || column != TickColumn)
        return;
    QTableWidgetItem* tick = table_->item(row, column);
    // A cell without an item has nothing to read.
    if (!tick)
        return;
    const bool on = tick->checkState() == Qt::Checked;
    // When the logic refuses the tick, the check box is set back to its previous state, with
    // filling_ set so the reversal is not handled as a new tick.
    if (!logic_->setTicked(row, on)) {
        filling_ = true;
        tick->setCheckState(on ? Qt::Unchecked : Qt::Checked);
        filling_ = false;
    }
}

} // namespace nxf
