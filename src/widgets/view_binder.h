#pragma once
// Carries a ViewState onto the controls under a window: each name is the objectName of a label,
// text box, list, frame, button, menu, menu item or status panel (or the window itself, whose text
// is its title); values go to progress bars and scroll bars.
// A name with no control behind it is a mistake in the logic or the window, never a choice: it is
// counted (and warned about in debug builds) so that a test can catch it.
// Texts of busy controls (readings set on every poll) are drawn once a frame: the newest text of
// each waits for the frame timer, so a label set twenty times a second is laid out and painted a
// few times a second and always ends on the latest text. A text equal to the one shown is not set.

#include "common/control.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

class QWidget;

namespace nxf {

class ViewState;

class ViewBinding : public QObject {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 250;

    ViewBinding(ViewState& state, QWidget* root);

    // Texts of these controls are drawn with the next frame rather than at once.
    void drawTextPerFrame(const Control& c);
    void drawTextPerFrame(const ControlGroup& group);
    // Draws the texts waiting for the frame now (for a reader that needs the label at once).
    void flushPendingFrame();
    bool framePending() const { return frameTimer_.isActive(); }

    // Names that reached no control, each once, in the order they first missed.
    const QStringList& missedNames() const { return missed_; }
    int missCount() const { return misses_; }

    // Counts a miss found elsewhere (menu wiring, for example) with the binding's own.
    void noteMiss(const QString& name);

signals:
    // The texts that waited for the frame have been set.
    void frameDrawn();

private:
    QObject* control(const QString& name);
    void onText(const QString& name, const QString& text);

    QWidget* root_;
    QHash<QString, QPointer<QObject>> found_;
    QSet<QString> perFrame_;
    QHash<QString, QString> pendingTexts_;
    QTimer frameTimer_;
    QStringList missed_;
    int misses_ = 0;
};

// Binds `state` to the controls under `root`; the binding lives as long as `root`.
ViewBinding* bindViewState(ViewState& state, QWidget* root);

} // namespace nxf
