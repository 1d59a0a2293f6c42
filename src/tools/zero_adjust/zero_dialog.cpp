/*
 * Builds the manual zero-adjustment window and passes each user action to the ZeroAdjust logic it
 * is given, which holds the values and the polling. The counts field, sensor label and vertical
 * scroll bar sit in one row beside a 4095/2047/0 scale. Scroll moves, entered text, Save and each
 * pollDue tick run through runProcedure, while Exit calls the logic directly. The logic asks for
 * the window to close through closeRequested, and any close first stops its polling.
 */
#include "tools/zero_adjust/zero_dialog.h"

#include "controls/zero_adjust_controls.h"
#include "widgets/plain_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nxf {

ZeroDialog::ZeroDialog(ZeroAdjust& zero, ToolSession& session, QWidget* parent)
    : ToolDialog(session, parent), zero_(zero)
{
    setObjectName(ui::zero_adjust::window);
    auto* text = new QLineEdit(this);
    text->setObjectName(ui::zero_adjust::zeroCounts);
    text->setMaxLength(9);
    // Wide enough for eight '0' digits plus 12 pixels of frame: with a 7-pixel digit that is 7 × 8
    // + 12 = 68 pixels.
    text->setFixedWidth(text->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8 + 12);
    auto* sensor = plainLabel(this);
    sensor->setObjectName(ui::zero_adjust::sensorCounts);
    sensor->setFrameShape(QFrame::StyledPanel);
    // width() already holds the fixed width set above, so the sensor panel is never narrower than
    // the entry field.
    sensor->setMinimumWidth(text->width());
    auto* scroll = new QScrollBar(Qt::Vertical, this);
    scroll->setObjectName(ui::zero_adjust::zeroScroll);
    // Its position counts from the top; the logic makes it the zero (ZeroAdjust::positionOf), so
    // that the bar reads 4095 at the top and its up arrow raises the zero.
    scroll->setRange(0, ZeroAdjust::kMaxCounts);
    // A click in the trough moves the position, and so the zero, by 16 counts.
    scroll->setPageStep(16);
    scroll->setMinimumHeight(200);

    auto* scale = new QVBoxLayout;
    scale->addWidget(plainLabel(this, QStringLiteral("4095")));
    scale->addStretch();
    scale->addWidget(plainLabel(this, QStringLiteral("2047")));
    scale->addStretch();
    scale->addWidget(plainLabel(this, QStringLiteral("0")));

    auto* fields = new QGridLayout;
    auto* zeroCaption = plainLabel(this, QStringLiteral("Zero Counts:"));
    zeroCaption->setBuddy(text);
    fields->addWidget(zeroCaption, 0, 0);
    fields->addWidget(text, 0, 1);
    fields->addWidget(plainLabel(this, QStringLiteral("Sensor Counts:")), 1, 0);
    fields->addWidget(sensor, 1, 1);
    fields->setRowStretch(2, 1);

    QPushButton* save = makeButton(ui::zero_adjust::save, QStringLiteral("&Save"));
    QPushButton* exit = makeButton(ui::zero_adjust::exitTool, QStringLiteral("&Exit"));
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);
    // Row 3 spans both columns, and the stretch in row 2 and the one at the top of the button
    // column push Save and Exit to the bottom.
    fields->addLayout(buttons, 3, 0, 1, 2);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(12);
    layout->addWidget(scroll);
    layout->addLayout(scale);

    bindView(zero_.view);
    connect(scroll, &QScrollBar::valueChanged, this,
            [this](int position) { runProcedure([this, position] { zero_.scrollMoved(position); }); });
    filterNumericKeys(
        text, false, [this](QChar key) { zero_.keyRefused(key); },
        [this, text] { runProcedure([this, text] { zero_.zeroEntered(text->text()); }); });
    connect(save, &QPushButton::clicked, this, [this] { runProcedure([this] { zero_.save(); }); });
    connect(exit, &QPushButton::clicked, this, [this] { zero_.exit(); });
    connect(&zero_, &ZeroAdjust::pollDue, this, [this] { runProcedure([this] { zero_.poll(); }); });
    connect(&zero_, &ZeroAdjust::closeRequested, this, &ToolDialog::requestClose);
    beforeClose = [this] { zero_.stopPolling(); };
}

void ZeroDialog::run()
{
    execWith([this] { zero_.load(); });
}

} // namespace nxf
