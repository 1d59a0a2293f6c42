/*
 * Builds the EEPROM export and import dialogs around their logic objects. Each dialog lays out
 * read-only fixed-pitch text frames and buttons named from ui::eeprom, binds the logic's view, and
 * finishes when the logic emits closeRequested. The export dialog reads the table inside execWith
 * and keeps its text box scrolled to the end while reading, then returns it to the top. The import
 * dialog runs open, compare and upload through runProcedure and keeps itself on screen as it
 * grows.
 */
#include "tools/eeprom/eeprom_dialogs.h"
#include "controls/eeprom_controls.h"
#include "widgets/fit_window.h"
#include "widgets/plain_label.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nxf {

namespace {

// A read-only, fixed-pitch text box sized for `columns` characters, in a titled frame.
QGroupBox* textFrame(QWidget* parent, const Control& frameName, const QString& title, const Control& boxName,
                     int columns, int lines)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(frameName);
    auto* box = new QPlainTextEdit(frame);
    box->setObjectName(boxName);
    box->setReadOnly(true);
    // No wrapping, so each table row stays on one line and the columns line up.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics fm(box->font());
    // With 46 columns and 24 lines, as every frame here uses, the box is at least 46 digit widths
    // plus 30 pixels wide and 24 line spacings plus 12 pixels tall.
    box->setMinimumSize(fm.horizontalAdvance(QLatin1Char('0')) * columns + 30, fm.lineSpacing() * lines + 12);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(box);
    return frame;
}

} // namespace

EepromExportDialog::EepromExportDialog(EepromExport& logic, ToolSession& session, QWidget* parent)
    : ToolDialog(session, parent), logic_(logic)
{
    setObjectName(ui::eeprom::exportWindow);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        textFrame(this, ui::eeprom::exportTableFrame, QStringLiteral("Table Values"), ui::eeprom::exportTable, 46, 24),
        1);
    // saveCancelRow builds the Save and Cancel buttons with logic_.save() as the Save action. The
    // progress label is inserted at index 0, so it sits before them.
    QHBoxLayout* row = saveCancelRow(ui::eeprom::exportSave, ui::eeprom::exportCancel, [this] { logic_.save(); });
    row->insertWidget(0, plainLabel(this, {}, ui::eeprom::exportProgress));
    layout->addLayout(row);

    bindView(logic_.view);
    connect(&logic_, &EepromExport::closeRequested, this, &ToolDialog::finish);
    auto* table = findChild<QPlainTextEdit*>(ui::eeprom::exportTable);
    // Every view update of the table text fires textChanged. Only while reading_ is set does the
    // cursor jump to the end, so the box follows the row read last and other changes leave the
    // scroll position alone.
    connect(table, &QPlainTextEdit::textChanged, this, [this, table] {
        if (reading_)
            table->moveCursor(QTextCursor::End);
    });
}

void EepromExportDialog::run()
{
    // reading_ brackets load() alone, so the follow-to-end stops as soon as the reading finishes
    // or stops. The jump to the top then runs in either case.
    execWith([this] {
        reading_ = true;
        logic_.load();
        reading_ = false;
        // The whole table read: from its top, as it is saved.
        if (auto* table = findChild<QPlainTextEdit*>(ui::eeprom::exportTable))
            table->moveCursor(QTextCursor::Start);
    });
}

EepromImportDialog::EepromImportDialog(EepromImport& logic, ToolSession& session, QWidget* parent)
    : ToolDialog(session, parent), logic_(logic)
{
    setObjectName(ui::eeprom::importWindow);
    auto* layout = new QVBoxLayout(this);
    auto* frames = new QHBoxLayout;
    frames->addWidget(
        textFrame(this, ui::eeprom::importTableFrame, QStringLiteral("Table Values"), ui::eeprom::importTable, 46, 24),
        1);
    frames->addWidget(textFrame(this, ui::eeprom::changesFrame, QStringLiteral("Changes"), ui::eeprom::changes, 46, 24),
                      1);
    layout->addLayout(frames, 1);
    auto* bar = new QProgressBar(this);
    bar->setObjectName(ui::eeprom::importProgress);
    // One step per imported location; upload() sets the value from its progress count.
    bar->setRange(0, int(EepromTable::importedLocations().size()));
    bar->setTextVisible(false);
    layout->addWidget(plainLabel(this, {}, ui::eeprom::importProgressText));
    layout->addWidget(bar);
    auto* buttons = new QHBoxLayout;
    QPushButton* open = makeButton(ui::eeprom::openFile, QStringLiteral("Open File"));
    QPushButton* compare = makeButton(ui::eeprom::compare, QStringLiteral("Compare"));
    compare->setToolTip(QStringLiteral("Read the instrument and list the locations an upload would change"));
    QPushButton* upload = makeButton(ui::eeprom::upload, QStringLiteral("Up Load"));
    QPushButton* cancel = makeButton(ui::eeprom::importCancel, QStringLiteral("Cancel"));
    buttons->addWidget(open);
    buttons->addWidget(compare);
    buttons->addStretch();
    buttons->addWidget(upload);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    bindView(logic_.view);

    connect(open, &QPushButton::clicked, this, [this] { runProcedure([this] { logic_.openFile(); }); });
    connect(compare, &QPushButton::clicked, this, [this] { runProcedure([this] { logic_.compare(); }); });
    connect(upload, &QPushButton::clicked, this, [this] { runProcedure([this] { logic_.upload(); }); });
    // Cancel asks to close through requestClose, while the logic's closeRequested, emitted at the
    // end of an upload, finishes the dialog directly.
    connect(cancel, &QPushButton::clicked, this, &ToolDialog::requestClose);
    connect(&logic_, &EepromImport::closeRequested, this, &ToolDialog::finish);
}

void EepromImportDialog::run() { execWith(); }

void EepromImportDialog::resizeEvent(QResizeEvent* event)
{
    ToolDialog::resizeEvent(event);
    // Only once shown: the dialog is moved back onto its screen with its current geometry whenever
    // it resizes.
    if (isVisible())
        fitToScreen(*this, geometry());
}

} // namespace nxf
