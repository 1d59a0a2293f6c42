#include "port/port_path_box.h"

#include "controls/port_properties_controls.h"
#include "widgets/plain_label.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace nxf {

namespace {

// A listed port: its path, and under it, indented and dimmed, its details.
class PortItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString path = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const auto role = (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        const int flags = Qt::AlignLeft | Qt::AlignVCenter;
        const QString details = index.data(PortPathBox::DetailsRole).toString();
        if (details.isEmpty()) {
            style->drawItemText(painter, text, flags, opt.palette, true, path, role);
            return;
        }
        const int line = opt.fontMetrics.height();
        const QRect first(text.left(), text.center().y() - line + 1, text.width(), line);
        style->drawItemText(painter, first, flags, opt.palette, true, path, role);
        painter->save();
        painter->setOpacity(0.75);
        style->drawItemText(painter, first.translated(indent(opt), line), flags, opt.palette, true, details, role);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString details = index.data(PortPathBox::DetailsRole).toString();
        if (details.isEmpty())
            return size;
        const int extra = indent(option) + option.fontMetrics.horizontalAdvance(details)
                          - option.fontMetrics.horizontalAdvance(index.data().toString());
        size.rwidth() += std::max(0, extra);
        // A second line, and a little air between entries.
        size.rheight() += option.fontMetrics.height() + option.fontMetrics.height() / 3;
        return size;
    }

private:
    static int indent(const QStyleOptionViewItem& option) { return 2 * option.fontMetrics.averageCharWidth(); }
};

} // namespace

PortPathBox::PortPathBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(ui::port_properties::devicePath);
    setEditable(true);
    // A typed path is the choice for this port only; it does not join the list of ports present.
    setInsertPolicy(QComboBox::NoInsert);
    // Stable names are long: the field keeps a sensible width and the drop-down widens instead.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(40);
    setModel(new QStandardItemModel(this));
    setItemDelegate(new PortItemDelegate(this));
    // Paths differ in case and in a last digit: typing /dev/ttyUSB1 must not quietly become a
    // listed /dev/ttyUSB10, so matches are offered, never filled in.
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    completer()->setCaseSensitivity(Qt::CaseSensitive);
    connect(this, &QComboBox::editTextChanged, this, &PortPathBox::showDetailsAsToolTip);
}

void PortPathBox::setPorts(const QList<PortEntry>& ports)
{
    const QString kept = path();
    clear();
    for (const PortEntry& port : ports) {
        const QString details = portDetails(port);
        addItem(port.path);
        setItemData(count() - 1, details, DetailsRole);
        setItemData(count() - 1, plainToolTip(details), Qt::ToolTipRole);
    }
    setPath(kept);
    QAbstractItemView* list = view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth()
                          + list->verticalScrollBar()->sizeHint().width());
}

void PortPathBox::setPath(const QString& path)
{
    setCurrentIndex(findText(path));
    setEditText(path);
}

void PortPathBox::showDetailsAsToolTip(const QString& path)
{
    // The field is narrower than a stable name; the tip shows it whole, with what it leads to.
    const QString details = itemData(findText(path), DetailsRole).toString();
    setToolTip(plainToolTip(details.isEmpty() ? path : path + QLatin1Char('\n') + details));
}

} // namespace nxf
