/*
 * Builds the two span windows on a SpanSetting and binds each to its ViewState. republish is
 * called right away so a new window takes the current visibility and text; the procedure, not the
 * windows, shows and hides them. Each way of leaving the reading window (Escape, the close button
 * or Cancel) becomes span_.cancel(), and leaving the progress window becomes
 * session_.requestStop().
 */
#include "tools/span/span_windows.h"
#include "common/prompts.h"

#include "controls/span_controls.h"
#include "widgets/plain_label.h"
#include "widgets/view_binder.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nxf {

namespace {

void keepOnTop(QDialog* window, const Control& name, const QString& caption)
{
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    // Modal and on top, so the rest of the program is blocked while the window is shown.
    window->setModal(true);
}

} // namespace

SpanReadingWindow::SpanReadingWindow(SpanSetting& span, QWidget* parent) : QDialog(parent), span_(span)
{
    keepOnTop(this, ui::span::adjustWindow, kSystemMonitorTitle + QStringLiteral(" - Span Adjustment"));
    auto* label = plainLabel(this);
    label->setObjectName(ui::span::reading);
    label->setWordWrap(true);
    // About 60 'x' widths by five lines, room for the instruction and the reading.
    label->setMinimumSize(label->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60,
                          label->fontMetrics().lineSpacing() * 5);
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    save->setObjectName(ui::span::save);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(ui::span::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label, 1);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { span_.save(); });
    connect(cancel, &QPushButton::clicked, this, [this] { span_.cancel(); });
    binding_ = bindViewState(span_.readingView, this);
    span_.readingView.republish();
}

void SpanReadingWindow::reject() { span_.cancel(); }

void SpanReadingWindow::closeEvent(QCloseEvent* event)
{
    event->ignore(); // the procedure hides the window
    span_.cancel();
}

SpanProgressWindow::SpanProgressWindow(SpanSetting& span, ToolSession& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    keepOnTop(this, ui::span::progressWindow, QStringLiteral("Saving Gas Table to EEPROM. Standby..."));
    auto* bar = new QProgressBar(this);
    bar->setObjectName(ui::span::progress);
    // 0-21 matches the values write sets across its 22 writes.
    bar->setRange(0, 21);
    bar->setTextVisible(false);
    bar->setMinimumWidth(bar->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 50);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // no resize handle under a bar
    layout->addWidget(bar);
    binding_ = bindViewState(span.progressView, this);
    span.progressView.republish();
}

// Escape stops the writing the same way the close button does.
void SpanProgressWindow::reject() { session_.requestStop(); }

void SpanProgressWindow::closeEvent(QCloseEvent* event)
{
    // The window stays up; the write loop sees the stop at its next pause, ends, and then hides
    // the window.
    event->ignore();
    session_.requestStop();
}

} // namespace nxf
