#pragma once
// Text from the line, from files and from the operator is data. Qt shows a string that looks like
// HTML as rich text, and rich text loads what an <img src=...> names (a file, /dev/zero), so every
// label the program makes comes from here and shows its text exactly as set. A name or reply of any
// length must not widen its window either: a label given a width limit draws a longer text elided.
// Widgets only (nxfwidgets).

#include <QLabel>
#include <QString>

class QFont;
class QFontMetrics;

namespace nxf {

class PlainLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainLabel(const QString& text = {}, QWidget* parent = nullptr);

    // Asks no more than `characters` average characters of width of its layout; a longer text is
    // drawn cut at the right with an ellipsis, while text() keeps it whole. 0 lifts the limit.
    void setWidthLimit(int characters);
    int widthLimit() const { return widthLimitChars_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int limitPixels() const;
    // Whether the text fits `r`, measured once per text and width: a busy label repaints often.
    bool textFits(const QRect& r, const QFontMetrics& fm);

    int widthLimitChars_ = 0;
    QString measuredText_;
    int measuredWidth_ = -1;
    bool measuredFits_ = true;
};

// The one way to make a label: plain text, named `objectName` where given.
PlainLabel* plainLabel(QWidget* parent, const QString& text = {}, const QString& objectName = {});
// For a label Qt makes inside its own dialogs.
void makePlain(QLabel* label);
// A tool tip shows rich text when it looks like HTML; this form shows `text` literally.
QString plainToolTip(const QString& text);
// Qt Charts draws legend names and axis titles as HTML with no plain mode: `text` escaped, and cut
// with an ellipsis to `characters` average characters of `font` first.
QString chartText(const QString& text, const QFont& font, int characters);

} // namespace nxf
