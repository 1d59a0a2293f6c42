#include "widgets/fit_window.h"

#include "common/window_fit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

namespace nxf {

namespace {

// The window manager's frame around the client area. Until a window has been mapped its frame is
// not known: the last frame seen is reserved, or before any a title bar and thin borders, so the
// first placement already fits.
QMargins frameMargins(const QWidget& window)
{
    static std::optional<QMargins> lastSeen;
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    if (window.isVisible() && outer != inner) {
        lastSeen = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                            outer.bottom() - inner.bottom());
        return *lastSeen;
    }
    if (lastSeen)
        return *lastSeen;
    const int border = 4;
    const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + border;
    return {border, title, border, border};
}

// Shown and hidden with its content; asks for as much room as the content would like, but for its
// minimum only the content's width (height only) or nothing much (both ways).
class ScrollHolder : public QScrollArea {
public:
    ScrollHolder(QWidget* content, QWidget* parent, bool bothWays) : QScrollArea(parent), bothWays_(bothWays)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        if (!bothWays)
            setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const bool shown = !content->isHidden();
        setWidget(content);
        content->setVisible(shown);
        setVisible(shown);
        content->installEventFilter(this);
    }

    QSize sizeHint() const override { return widget()->sizeHint() + QSize(barWidth(), 0); }

    QSize minimumSizeHint() const override
    {
        const QSize least = QScrollArea::minimumSizeHint();
        if (bothWays_)
            return least;
        return {widget()->minimumSizeHint().width() + barWidth(), least.height()};
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget()) {
            if (event->type() == QEvent::ShowToParent) {
                setVisible(true);
                // Once the layouts have taken in what was shown.
                QMetaObject::invokeMethod(this, &ScrollHolder::growWindow, Qt::QueuedConnection);
            } else if (event->type() == QEvent::HideToParent)
                setVisible(false);
            else if (event->type() == QEvent::LayoutRequest)
                updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int barWidth() const { return verticalScrollBar()->sizeHint().width(); }

    // Gives the content the height it would like where the screen has room for it: the window
    // grows, never past the screen's free area; what is still short scrolls.
    void growWindow()
    {
        QWidget* top = window();
        const int shortBy = widget()->sizeHint().height() - viewport()->height();
        if (!isVisible() || !top->isVisible() || shortBy <= 0 || top->isMaximized() || top->isFullScreen())
            return;
        QRect wanted = top->geometry();
        wanted.setHeight(wanted.height() + shortBy);
        fitToScreen(*top, wanted);
    }

    bool bothWays_;
};

// Fits each normal window and dialog as it is shown; menus, pop-ups and tool tips place themselves.
// A window shown for the first time gets its frame from the window manager only after that, so it
// is fitted once more when the frame is known and it does not fit.
class WindowFitter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && w->isWindow()
            && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) {
            const bool placed = !w->parentWidget() && w->testAttribute(Qt::WA_Moved);
            fitToScreen(*w, placed ? std::optional<QRect>(w->geometry()) : std::nullopt);
            unframed_.removeAll(nullptr);
            if (w->frameGeometry() == w->geometry() && !unframed_.contains(w))
                unframed_.append(w);
        } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize
                    || event->type() == QEvent::WindowActivate)
                   && unframed_.contains(w) && w->frameGeometry() != w->geometry()) {
            unframed_.removeAll(w);
            if (w->screen() && !w->screen()->availableGeometry().contains(w->frameGeometry()))
                fitToScreen(*w, w->geometry());
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> unframed_;
};

// Turns a row into a column and back as its owner's width passes what the row needs.
class RowFolder : public QObject {
public:
    RowFolder(QBoxLayout* row, QWidget* owner, std::function<int()> needed)
        : QObject(owner), row_(row), needed_(std::move(needed))
    {
        owner->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
            const auto direction = static_cast<QWidget*>(watched)->width() >= needed_() ? QBoxLayout::LeftToRight
                                                                                        : QBoxLayout::TopToBottom;
            if (row_->direction() != direction)
                row_->setDirection(direction);
        }
        return false;
    }

private:
    QBoxLayout* row_;
    std::function<int()> needed_;
};

} // namespace

void fitToScreen(QWidget& window, std::optional<QRect> wanted)
{
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = frameMargins(window);
    QSize size = window.size();
    if (!wanted && !window.testAttribute(Qt::WA_Resized))
        size = window.sizeHint().expandedTo(window.minimumSizeHint());
    const QRect client =
        wanted ? *wanted : centredOn(size, owner && owner->isVisible() ? owner->geometry() : available);
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize()).grownBy(frame);
    const QRect outer = fitRect(client.marginsAdded(frame), minimum, available);
    window.setGeometry(outer.marginsRemoved(frame));
}

void installWindowFit(QApplication& app) { app.installEventFilter(new WindowFitter(&app)); }

QScrollArea* scrollWhenShort(QWidget* content, QWidget* parent, bool bothWays)
{
    return new ScrollHolder(content, parent, bothWays);
}

void foldWhenNarrow(QBoxLayout* row, QWidget* owner, std::function<int()> needed)
{
    new RowFolder(row, owner, std::move(needed));
}

} // namespace nxf
