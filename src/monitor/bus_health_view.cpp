#include "monitor/bus_health_view.h"

#include "controls/multi_monitor_controls.h"
#include "monitor/bus_health.h"
#include "monitor/panel_parts.h"
#include "widgets/desktop_colours.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace nxf {

namespace {

enum Column { Number, Address, Name, Latency, Timeouts, Collisions, LastGood, ColumnCount };

// Sets a cell; true when its text grew longer, which may need a wider column.
bool setCell(QTableWidget* table, int row, int column, const QString& text, const QBrush& background)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        if (column == Latency || column == Timeouts || column == Collisions)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
    // Each change repaints the cell: only what changed is set.
    const bool longer = text.size() > item->text().size();
    if (item->text() != text)
        item->setText(text);
    if (item->background() != background)
        item->setBackground(background);
    return longer;
}

} // namespace

BusHealthView::BusHealthView(const BusHealth& health, QWidget* parent) : QTableWidget(parent), health_(health)
{
    setObjectName(ui::multi_monitor::busHealthTable);
    setColumnCount(ColumnCount);
    setHorizontalHeaderLabels({tr("Device"), tr("Address"), tr("Name"), tr("Latency (ms)"), tr("Time-outs"),
                               tr("Collisions"), tr("Last good reply")});
    verticalHeader()->setVisible(false);
    // The columns fit their contents, measured only when a text grew (fitColumns): in the header's
    // own fit-to-contents mode each changed cell measured every cell again.
    horizontalHeader()->setStretchLastSection(true);
    // A long name is cut with an ellipsis rather than widening its column.
    horizontalHeader()->setMaximumSectionSize(fontMetrics().averageCharWidth() * 24);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    new RefreshWhileShown(this, kRefreshMs, [this] { refresh(); });
}

void BusHealthView::setDevices(const QList<Device>& devices)
{
    devices_ = devices;
    clearContents();
    setRowCount(int(devices.size()));
    shownRevision_ = ~quint64(0);
    refresh();
    fitColumns();
    updateGeometry();
}

void BusHealthView::fitColumns()
{
    QHeaderView* header = horizontalHeader();
    for (int column = 0; column < columnCount(); ++column)
        header->resizeSection(column, qBound(header->minimumSectionSize(),
                                             qMax(header->sectionSizeHint(column), sizeHintForColumn(column)),
                                             header->maximumSectionSize()));
}

QSize BusHealthView::minimumSizeHint() const
{
    // The columns' widths as they fit their contents; the stretched last one would only say how
    // wide the table is now.
    const QHeaderView* header = horizontalHeader();
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < columnCount(); ++column)
        width += qMin(header->maximumSectionSize(), qMax(header->sectionSizeHint(column), sizeHintForColumn(column)));
    return {width, QTableWidget::minimumSizeHint().height()};
}

void BusHealthView::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        shownRevision_ = ~quint64(0);
        refresh();
    } else if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitColumns();
    }
}

void BusHealthView::refresh()
{
    if (!isVisible() || health_.revision() == shownRevision_)
        return;
    shownRevision_ = health_.revision();
    // Red and orange tints of the table's own background, so its text reads on them on a light
    // and on a dark desktop.
    const QColor base = palette().color(QPalette::Base);
    const QBrush failing(mixed(base, QColor(255, 0, 0), 0.2));
    const QBrush collided(mixed(base, QColor(255, 166, 0), 0.375));
    bool longer = false;
    for (int row = 0; row < int(devices_.size()); ++row) {
        const Device& d = devices_[row];
        const LineHealth& h = health_.at(d.position);
        const QBrush background = h.lastTimedOut ? failing : h.lastCollided ? collided : QBrush();
        longer |= setCell(this, row, Number, d.number, background);
        longer |= setCell(this, row, Address, d.address, background);
        longer |= setCell(this, row, Name, d.name, background);
        longer |= setCell(this, row, Latency,
                          h.lastLatencyMs >= 0 ? QString::number(h.lastLatencyMs) : QStringLiteral("-"), background);
        longer |=
            setCell(this, row, Timeouts, h.polled ? QString::number(h.timeouts) : QStringLiteral("-"), background);
        longer |=
            setCell(this, row, Collisions, h.polled ? QString::number(h.collisions) : QStringLiteral("-"), background);
        longer |= setCell(this, row, LastGood,
                          h.lastGoodReply.isNull() ? (h.polled ? tr("never") : QStringLiteral("-"))
                                                   : h.lastGoodReply.toString(QStringLiteral("HH:mm:ss")),
                          background);
    }
    if (longer)
        fitColumns();
}

} // namespace nxf
