#include "widgets/view_binder.h"

#include "common/view_state.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QWidget>
#include <utility>

namespace nxf {

namespace {

QObject* findControl(QWidget* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    // A menu is enabled or checked through its entry in the menu bar.
    if (auto* menu = root->findChild<QMenu*>(name))
        return menu->menuAction();
    return root->findChild<QObject*>(name);
}

void applyText(QObject* o, const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(o)) {
        // What the logic sets may come from the line or a file: never markup.
        l->setTextFormat(Qt::PlainText);
        // Texts break their lines with a carriage return; a label breaks them on a line feed.
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        if (l->text() != shown)
            l->setText(shown);
    } else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(o)) {
        // The same text again would move the cursor of a box the user is typing in.
        if (e->text() != text)
            e->setText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(o))
        p->setPlainText(text);
    else if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
        w->setWindowTitle(text);
}

} // namespace

ViewBinding::ViewBinding(ViewState& state, QWidget* root) : QObject(root), root_(root)
{
    frameTimer_.setSingleShot(true);
    frameTimer_.setInterval(kFrameMs);
    connect(&frameTimer_, &QTimer::timeout, this, &ViewBinding::flushPendingFrame);
    connect(&state, &ViewState::textChanged, this, &ViewBinding::onText);
    connect(&state, &ViewState::enabledChanged, this, [this](const QString& name, bool on) {
        QObject* o = control(name);
        if (auto* a = qobject_cast<QAction*>(o))
            a->setEnabled(on);
        else if (auto* w = qobject_cast<QWidget*>(o))
            w->setEnabled(on);
    });
    connect(&state, &ViewState::visibleChanged, this, [this](const QString& name, bool on) {
        QObject* o = control(name);
        if (auto* a = qobject_cast<QAction*>(o))
            a->setVisible(on);
        else if (auto* w = qobject_cast<QWidget*>(o))
            w->setVisible(on);
    });
    connect(&state, &ViewState::checkedChanged, this, [this](const QString& name, bool on) {
        QObject* o = control(name);
        if (auto* a = qobject_cast<QAction*>(o))
            a->setChecked(on);
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setChecked(on);
    });
    connect(&state, &ViewState::currentIndexChanged, this, [this](const QString& name, int index) {
        if (auto* box = qobject_cast<QComboBox*>(control(name)))
            box->setCurrentIndex(index);
    });
    connect(&state, &ViewState::valueChanged, this, [this](const QString& name, int value) {
        QObject* o = control(name);
        if (auto* bar = qobject_cast<QProgressBar*>(o))
            bar->setValue(value);
        else if (auto* slider = qobject_cast<QAbstractSlider*>(o))
            slider->setValue(value);
    });
}

void ViewBinding::drawTextPerFrame(const Control& c) { perFrame_.insert(c.objectName()); }

void ViewBinding::drawTextPerFrame(const ControlGroup& group)
{
    for (int i = 0; i < group.count(); ++i)
        drawTextPerFrame(group[i]);
}

void ViewBinding::onText(const QString& name, const QString& text)
{
    if (!perFrame_.contains(name)) {
        if (QObject* o = control(name))
            applyText(o, text);
        return;
    }
    pendingTexts_.insert(name, text);
    // The timer runs only while a text waits: an idle window wakes for nothing.
    if (!frameTimer_.isActive())
        frameTimer_.start();
}

void ViewBinding::flushPendingFrame()
{
    frameTimer_.stop();
    const QHash<QString, QString> texts = std::exchange(pendingTexts_, {});
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        if (QObject* o = control(it.key()))
            applyText(o, it.value());
    if (!texts.isEmpty())
        emit frameDrawn();
}

QObject* ViewBinding::control(const QString& name)
{
    // Monitoring sets the same few labels many times a second; a search of the whole window for
    // each would cost more than the label itself. A control found once is kept while it lives and
    // keeps its name.
    if (const QPointer<QObject> known = found_.value(name); known && known->objectName() == name)
        return known;
    QObject* o = findControl(root_, name);
    if (o)
        found_.insert(name, o);
    else
        noteMiss(name);
    return o;
}

void ViewBinding::noteMiss(const QString& name)
{
    ++misses_;
    if (!missed_.contains(name)) {
        missed_ << name;
#ifndef NDEBUG
        qWarning("No control named \"%s\" under \"%s\"", qPrintable(name), qPrintable(root_->objectName()));
#endif
    }
}

ViewBinding* bindViewState(ViewState& state, QWidget* root) { return new ViewBinding(state, root); }

} // namespace nxf
