/*
 * Builds the modal About dialog: a dial drawn into a pixmap by a local helper, a bold title with a
 * subtitle beside it, and an OK button that accepts the dialog. A fixed-size layout keeps the
 * window at the size its contents ask for.
 */
#include "app/about_box.h"

#include "controls/about_box_controls.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace nxf {

namespace {

// A flow meter's face: a round dial with its needle.
QPixmap dialPicture()
{
    // A 72-pixel square with a transparent fill, so only the dial shows against the dialog.
    QPixmap pm(72, 72);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x40, 0x80), 3));
    p.setBrush(QColor(0xe8, 0xf0, 0xfa));
    // The circle is inset 4 pixels so the 3-pixel pen is not clipped at the pixmap's edge.
    p.drawEllipse(QRectF(4, 4, 64, 64));
    p.setPen(QPen(QColor(0x20, 0x40, 0x80), 2));
    // Nine ticks from -135 to +135 degrees: i = 8 gives -135 + 8 * 33.75 = 135.
    for (int i = 0; i <= 8; ++i) {
        // save and restore undo each translate and rotate, so every tick starts from the unrotated
        // pixmap.
        p.save();
        p.translate(36, 36);
        p.rotate(-135 + i * 33.75);
        // In the rotated frame the tick runs from radius 28 to 23, just inside the 32-pixel radius
        // of the circle.
        p.drawLine(QPointF(0, -28), QPointF(0, -23));
        p.restore();
    }
    p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 3, Qt::SolidLine, Qt::RoundCap));
    // The needle is drawn last so it lies over the ticks.
    p.drawLine(QPointF(36, 36), QPointF(52, 22));
    return pm;
}

} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(ui::about_box::window);
    setWindowTitle(tr("About"));
    setModal(true);

    auto* picture = plainLabel(this);
    picture->setObjectName(ui::about_box::icon);
    picture->setPixmap(dialPicture());
    picture->setAccessibleName(tr("Program picture"));
    auto* title = plainLabel(this, QStringLiteral("NXF Control Terminal"), ui::about_box::title);
    // The label's own font is copied and only its weight is changed, so the size and family it
    // already had are kept.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* subtitle = plainLabel(this, tr("Digital gas mass-flow meters and controllers"));
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(ui::about_box::ok);
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    auto* titles = new QVBoxLayout;
    // Stretches above and below keep the title and subtitle centred against the picture.
    titles->addStretch();
    titles->addWidget(title);
    titles->addWidget(subtitle);
    titles->addStretch();
    top->addLayout(titles, 1);
    auto* layout = new QVBoxLayout(this);
    // Nothing in it grows: a window of fixed size, with no resize handle under it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

} // namespace nxf
