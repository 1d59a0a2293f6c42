// Labels whose text changes several times a second while monitoring repaint themselves alone: the
// slot, bar and window behind them are not painted again for each new text.
#include "app/panel_status_bar.h"
#include "common/event_wait.h"
#include "controls/multi_monitor_controls.h"
#include "monitor/multi_device_panel.h"

#include <QEvent>
#include <QMainWindow>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <map>

using namespace nxf;

namespace {

// Counts Paint events per watched object through an event filter. It returns false, so each event
// still reaches its widget and the count never changes what is drawn.
struct PaintCount : QObject {
    std::map<QObject*, int> paints;
    void watch(QObject* o)
    {
        paints[o] = 0;
        o->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The comparison adds 1 for a Paint event and 0 for any other event.
        paints[o] += e->type() == QEvent::Paint;
        return false;
    }
};

struct BusyLabel {
    const char* what;
    // Builds the window; returns the busy label and what lies behind it.
    std::function<QLabel*(QMainWindow&, QList<QWidget*>&)> build;
};

// Sets a multi-device panel as the window's centre and shows the view named `view`. The label
// named `reading` is found inside that view. `behind` is filled from the innermost widget out: the
// label's own parent, the view, the panel and the window.
QLabel* slotReading(QMainWindow& window, QList<QWidget*>& behind, const Control& view, const Control& reading)
{
    auto* panel = new MultiDevicePanel;
    window.setCentralWidget(panel);
    auto* shown = panel->findChild<QWidget*>(view);
    shown->show();
    auto* label = shown->findChild<QLabel*>(reading);
    behind = {label->parentWidget(), shown, panel, &window};
    return label;
}

// The status panel is the first of two panels on the bar; `behind` holds the bar and the window,
// which a layout pass started by the label would repaint.
QLabel* statusPanel(QMainWindow& window, QList<QWidget*>& behind)
{
    auto* bar = new PanelStatusBar("sbrStatus", &window);
    window.setStatusBar(bar);
    window.setCentralWidget(new QWidget);
    bar->addPanel("Status", "Status: ", 1);
    bar->addPanel("ConnectTime", "00:00:00");
    auto* label = bar->findChild<QLabel*>("Status");
    behind = {bar, &window};
    return label;
}

} // namespace

TEST(BusyLabels, ANewTextRepaintsTheLabelAlone)
{
    const BusyLabel cases[] = {
        {"flow of an eight-slot view",
         [](QMainWindow& w, QList<QWidget*>& b) {
             return slotReading(w, b, ui::multi_monitor::eightSlotPanel, ui::multi_monitor::eightSlotFlows[2]);
         }},
        {"temperature of a four-slot view",
         [](QMainWindow& w, QList<QWidget*>& b) {
             return slotReading(w, b, ui::multi_monitor::fourSlotPanel, ui::multi_monitor::fourSlotTemperatures[1]);
         }},
        {"status panel", statusPanel},
    };
    for (const BusyLabel& c : cases) {
        SCOPED_TRACE(c.what);
        QMainWindow window;
        QList<QWidget*> behind;
        QLabel* label = c.build(window, behind);
        window.resize(900, 500);
        window.show();
        // The first layout and paints settle before counting starts; otherwise they would be
        // counted against the new texts.
        pauseEvents(100);
        PaintCount count;
        count.watch(label);
        for (QWidget* w : behind)
            count.watch(w);

        // The three texts have different widths, so a label that asked for a new layout would do
        // so each time. The 30 ms pause lets each text be painted before the next is set.
        for (const char* text : {"5.103", "12.5", "-0.001"}) {
            label->setText(text);
            pauseEvents(30);
        }
        // Exactly 3 means one paint per new text: none lost, none doubled.
        EXPECT_EQ(count.paints[label], 3);
        for (QWidget* w : behind)
            EXPECT_EQ(count.paints[w], 0) << qPrintable(w->metaObject()->className()) << " "
                                          << qPrintable(w->objectName());
    }
}
