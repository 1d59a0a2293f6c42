#pragma once
// Carries a ViewState onto the controls under a window: each name is the objectName of a label,
// text box, list, frame, button, menu, menu item or status panel (or the window itself, whose text
// is its title); values go to progress bars and scroll bars.
// A name with no control behind it is a mistake in the logic or the window, never a choice: it is
// counted (and warned about in debug builds) so that a test can catch it.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

namespace nxf {

class ViewState;

class ViewBinding : public QObject {
    Q_OBJECT
public:
    ViewBinding(ViewState& state, QWidget* root);

    // Names that reached no control, each once, in the order they first missed.
    const QStringList& missedNames() const { return missed_; }
    int missCount() const { return misses_; }

    // Counts a miss found elsewhere (menu wiring, for example) with the binding's own.
    void noteMiss(const QString& name);

private:
    QObject* control(const QString& name);

    QWidget* root_;
    QHash<QString, QPointer<QObject>> found_;
    QStringList missed_;
    int misses_ = 0;
};

// Binds `state` to the controls under `root`; the binding lives as long as `root`.
ViewBinding* bindViewState(ViewState& state, QWidget* root);

} // namespace nxf
