#include "tools/eeprom/eeprom_dialogs.h"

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
QGroupBox* textFrame(QWidget* parent, const char* frameName, const QString& title, const char* boxName, int columns,
                     int lines)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(QLatin1String(frameName));
    auto* box = new QPlainTextEdit(frame);
    box->setObjectName(QLatin1String(boxName));
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics fm(box->font());
    box->setMinimumSize(fm.horizontalAdvance(QLatin1Char('0')) * columns + 30, fm.lineSpacing() * lines + 12);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(box);
    return frame;
}

} // namespace

EepromExportDialog::EepromExportDialog(EepromExport& logic, ToolSession& session, QWidget* parent)
    : ToolDialog(session, parent), logic_(logic)
{
    setObjectName(QStringLiteral("frmExportE"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textFrame(this, "fraTable", QStringLiteral("Table Values"), "Text1", 46, 24), 1);
    layout->addLayout(saveCancelRow([this] { logic_.save(); }));

    bindView(logic_.view);
    connect(&logic_, &EepromExport::closeRequested, this, &ToolDialog::finish);
}

void EepromExportDialog::run()
{
    execWith([this] { logic_.load(); });
}

EepromImportDialog::EepromImportDialog(EepromImport& logic, ToolSession& session, QWidget* parent)
    : ToolDialog(session, parent), logic_(logic)
{
    setObjectName(QStringLiteral("frmImportE"));
    auto* layout = new QVBoxLayout(this);
    auto* frames = new QHBoxLayout;
    frames->addWidget(textFrame(this, "fraTable", QStringLiteral("Table Values"), "Text1", 46, 24), 1);
    frames->addWidget(textFrame(this, "fraChanges", QStringLiteral("Changes"), "txtChanges", 46, 24), 1);
    layout->addLayout(frames, 1);
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("ProgBar1"));
    bar->setRange(0, 106);
    bar->setTextVisible(false);
    layout->addWidget(bar);
    auto* buttons = new QHBoxLayout;
    QPushButton* open = makeButton("cmdOpen", QStringLiteral("Open File"));
    QPushButton* compare = makeButton("cmdCompare", QStringLiteral("Compare"));
    compare->setToolTip(QStringLiteral("Read the instrument and list the locations an upload would change"));
    QPushButton* upload = makeButton("cmdUpload", QStringLiteral("Up Load"));
    QPushButton* cancel = makeButton("cmdCancel", QStringLiteral("Cancel"));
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
    connect(cancel, &QPushButton::clicked, this, &ToolDialog::requestClose);
    connect(&logic_, &EepromImport::closeRequested, this, &ToolDialog::finish);
}

void EepromImportDialog::run()
{
    execWith();
}

} // namespace nxf
