#include "widgets/plain_label.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

QImage drawn(PlainLabel& label) { return label.grab().toImage(); }

// A label of `width` pixels showing `text`, made for the picture alone.
QImage drawnFresh(const QString& text, int width)
{
    PlainLabel label(text);
    label.setWidthLimit(60);
    label.resize(width, label.sizeHint().height());
    return drawn(label);
}

} // namespace

TEST(PlainLabel, ALabelReusedForManyTextsAndWidthsDrawsAsAFreshOne)
{
    const QString longText = QStringLiteral("Status: waiting for the reply of instrument 3F on the line");
    PlainLabel label;
    label.setWidthLimit(60);
    const int height = PlainLabel(longText).sizeHint().height();
    const struct {
        QString text;
        int width;
    } steps[] = {
        {longText, 400},                   // fits
        {longText, 120},                   // cut with an ellipsis
        {QStringLiteral("!0A,5.07"), 120}, // a short text at the same width fits again
        {longText, 120},
        {longText, 400}, // wider again: whole
    };
    for (const auto& step : steps) {
        label.setText(step.text);
        label.resize(step.width, height);
        EXPECT_EQ(drawn(label), drawnFresh(step.text, step.width)) << step.text.toStdString() << " in " << step.width;
    }
    EXPECT_EQ(label.text(), longText) << "the text is kept whole";
    EXPECT_NE(drawnFresh(longText, 120), drawnFresh(longText, 400).copy(0, 0, 120, height)) << "the narrow one is cut";
}
