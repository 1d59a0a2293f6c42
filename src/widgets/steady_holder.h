#pragma once
// Holds one busy label (a status panel, the last command and reply) whose text changes several
// times a second while its width comes from the layout around it. A label asks its parent's
// layout to lay out again on every new text, and that ripples up to the whole window; in here
// the request stops, and goes on only when the label's number of lines, font or explicit minimum
// size changed. The label is as wide as the layout makes the holder: a longer text is cut
// (PlainLabel's width limit), never widening the window.

#include <QSize>
#include <QWidget>

class QLabel;

namespace nxf {

class SteadyHolder : public QWidget {
    Q_OBJECT
public:
    // Takes `label` from its parent; place the holder where the label would have gone.
    explicit SteadyHolder(QLabel* label, QWidget* parent = nullptr);

    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return hint_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the label's height and minimum width follow; its text's own width is not among them.
    struct Shape {
        qsizetype lines = -1;
        QSize minimum;
        bool operator==(const Shape&) const = default;
    };
    Shape labelShape() const;
    void followLabel();

    QLabel* label_;
    Shape shape_;
    QSize hint_;
};

// Puts `label` in a SteadyHolder under `label`'s parent and returns the holder.
SteadyHolder* holdSteady(QLabel* label);

} // namespace nxf
