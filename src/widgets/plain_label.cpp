/*
 * A plain-text label that can cap its width at a number of average characters. Both size hints
 * report no more than that width. When the text does not fit, paintEvent draws each line elided,
 * and whether it fits is measured once per text and width. Free functions make labels, tool tips
 * and chart texts that show their text literally.
 */
#include "widgets/plain_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <algorithm>

namespace nxf {

PlainLabel::PlainLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

void PlainLabel::setWidthLimit(int characters)
{
    // Negative counts become 0, which means no limit; updateGeometry makes the layout ask for the
    // size hints again.
    widthLimitChars_ = std::max(0, characters);
    updateGeometry();
    update();
}

int PlainLabel::limitPixels() const
{
    if (widthLimitChars_ == 0)
        return 0;
    const QMargins m = contentsMargins();
    // For example, average width 7 px, limit 20, margins 2 and 2, and margin() 0 give 7 × 20 + 4 =
    // 144.
    return fontMetrics().averageCharWidth() * widthLimitChars_ + m.left() + m.right() + 2 * margin();
}

QSize PlainLabel::sizeHint() const
{
    QSize s = QLabel::sizeHint();
    if (const int limit = limitPixels())
        s.setWidth(std::min(s.width(), limit));
    return s;
}

QSize PlainLabel::minimumSizeHint() const
{
    QSize s = QLabel::minimumSizeHint();
    if (const int limit = limitPixels())
        s.setWidth(std::min(s.width(), limit));
    return s;
}

void PlainLabel::paintEvent(QPaintEvent* event)
{
    // Only a label with a width limit can be narrower than its text; the others, pictures, wrapped
    // text and text that fits (a caption's "&" mnemonic included) are drawn as any label draws them.
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QFontMetrics fm = fontMetrics();
    if (widthLimitChars_ == 0 || text().isEmpty() || wordWrap() || textFits(r, fm)) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // QLabel::paintEvent is skipped on this path, so the frame has to be drawn here.
    drawFrame(&painter);
    // Each line is elided on its own, so a short line stays whole.
    QStringList lines = text().split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = fm.elidedText(line, Qt::ElideRight, r.width());
    style()->drawItemText(&painter, r, int(alignment()), palette(), isEnabled(), lines.join(QLatin1Char('\n')),
                          foregroundRole());
}

bool PlainLabel::textFits(const QRect& r, const QFontMetrics& fm)
{
    // The font is not part of the cache key; changeEvent sets the width to -1 so that the next
    // paint measures again.
    if (measuredWidth_ != r.width() || measuredText_ != text()) {
        measuredText_ = text();
        measuredWidth_ = r.width();
        // boundingRect lays out every line, so the widest line decides.
        measuredFits_ = fm.boundingRect(r, int(alignment()), measuredText_).width() <= r.width();
    }
    return measuredFits_;
}

void PlainLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        measuredWidth_ = -1;
}

PlainLabel* plainLabel(QWidget* parent, const QString& text, const QString& objectName)
{
    auto* label = new PlainLabel(text, parent);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

void makePlain(QLabel* label) { label->setTextFormat(Qt::PlainText); }

QString plainToolTip(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Escaped so the text shows literally; white-space:pre keeps its spaces and line breaks.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString chartText(const QString& text, const QFont& font, int characters)
{
    const QFontMetrics metrics(font);
    // Elided before escaping, so the width counts the real characters and no entity is cut in
    // half.
    return metrics.elidedText(text, Qt::ElideRight, metrics.averageCharWidth() * characters).toHtmlEscaped();
}

} // namespace nxf
