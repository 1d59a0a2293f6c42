/*
 * Derives the program's own colours from relative luminance: contrastRatio compares two colours,
 * readableOn moves a colour's lightness until it reaches a ratio against a background, and
 * isDarkPalette compares window and text luminance. mixed blends two colours, tintedIcon recolours
 * an icon, and darkPalette builds a fixed dark palette.
 */
#include "widgets/desktop_colours.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace nxf {

namespace {

double luminance(const QColor& c)
{
    // Each channel is turned back into linear light with the sRGB curve before weighting, so the
    // sum runs from 0 for black to 1 for white.
    const auto linear = [](float v) { return v <= 0.03928f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour always goes on top, so the result is at least 1: white and black give (1
    // + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDarkPalette(const QPalette& palette)
{
    return luminance(palette.color(QPalette::Window)) < luminance(palette.color(QPalette::WindowText));
}

QColor readableOn(const QColor& colour, const QColor& background, double ratio)
{
    if (contrastRatio(colour, background) >= ratio)
        return colour;
    // Moves towards whichever end, white or black, contrasts more with the background; on a white
    // background that means darkening.
    const bool lighten = contrastRatio(Qt::white, background) > contrastRatio(Qt::black, background);
    float h = 0, s = 0, l = 0, a = 1;
    colour.getHslF(&h, &s, &l, &a);
    QColor moved = colour;
    // Lightness moves in steps of 0.02 and stops at 0 or 1, so there are at most about 50 steps; a
    // colour that cannot reach the ratio comes back at the end of its range.
    while (contrastRatio(moved, background) < ratio && (lighten ? l < 1 : l > 0)) {
        l = std::clamp(l + (lighten ? 0.02f : -0.02f), 0.0f, 1.0f);
        moved = QColor::fromHslF(h, s, l, a);
    }
    return moved;
}

QColor mixed(const QColor& a, const QColor& b, double share)
{
    // Mixes each RGB channel separately: share 0.25 gives 75 % of a and 25 % of b. The result is
    // opaque.
    const auto mix = [share](float x, float y) { return float(x * (1 - share) + y * share); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()));
}

QIcon tintedIcon(const QIcon& shape, const QColor& colour, const QSize& size)
{
    QIcon tinted;
    for (const qreal scale : {1.0, 2.0}) {
        QPixmap pm = shape.pixmap(size, scale);
        if (pm.isNull())
            continue;
        QPainter p(&pm);
        // SourceIn keeps the pixmap's alpha and replaces only its colour, so the icon's outline
        // survives.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(0, 0), pm.deviceIndependentSize()), colour);
        p.end();
        tinted.addPixmap(pm);
    }
    return tinted;
}

QPalette darkPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xe8, 0xe8, 0xe8);
    const QColor greyed(0x8c, 0x8c, 0x8c);
    // Bevels and frames derive from the button and window colours.
    QPalette p(QColor(0x3c, 0x3c, 0x3c), window);
    // The roles set from here on override the ones the constructor derived.
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::AlternateBase, QColor(0x2e, 0x2e, 0x2e));
    p.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, greyed);
    p.setColor(QPalette::Highlight, QColor(0x2f, 0x6e, 0xb5));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
    p.setColor(QPalette::LinkVisited, QColor(0xb4, 0x8c, 0xff));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, greyed);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    return p;
}

} // namespace nxf
