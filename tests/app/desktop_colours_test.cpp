// What the program draws in its own colours reads on a light and on a dark desktop, and follows a
// change of the desktop palette while it runs: the trend plot, the toolbar's glyphs, the
// connection plug, the terminal's text and the marked rows of the bus-health table.
#include "app/connection_indicator.h"
#include "app/main_window.h"
#include "common/program_dir.h"
#include "controls/toolbar_controls.h"
#include "monitor/bus_health.h"
#include "monitor/bus_health_view.h"
#include "monitor/reading_history.h"
#include "monitor/trend_chart.h"
#include "port/settings_store.h"
#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/scripted_prompts.h"
#include "terminal/terminal_edit.h"
#include "widgets/desktop_colours.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

// The colour most pixels of `image` have: what the widget drew as its background.
QColor backgroundOf(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    QRgb commonest = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    return QColor(commonest);
}

// Pixels of `image` that stand out from `background` by `ratio`.
int standingOut(const QImage& image, const QColor& background, double ratio)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (contrastRatio(QColor(image.pixel(x, y)), background) >= ratio)
                ++n;
    return n;
}

bool nearBlack(const QColor& c) { return contrastRatio(c, Qt::black) < contrastRatio(c, Qt::white); }

class DesktopColours : public ::testing::Test {
protected:
    DesktopColours() { setProgramDirForTesting(dir.path()); }
    ~DesktopColours() override { setProgramDirForTesting({}); }

    QTemporaryDir dir;
    FakeSerialPort port;
    SettingsStore store{std::make_unique<QSettings>(dir.filePath("nxf.ini"), QSettings::IniFormat)};
    ScriptedPrompts prompts;
    FakeClock clock;
};

TEST_F(DesktopColours, OwnColoursReadOnLightAndDarkAndFollowAChange)
{
    // All made under the palette the tests start with, then shown under each desktop in turn.
    TerminalWindow window(AppServices{port, store, prompts, clock});
    auto* toolbar = window.findChild<QToolBar*>(ui::toolbar::bar);
    ASSERT_NE(toolbar, nullptr);
    ReadingHistory history;
    TrendChart chart(history);
    chart.resize(480, 300);
    chart.show();
    chart.setPlan({{{"flow", "Flow", false}}, "Flow (L/min)", ""});
    for (int i = 0; i <= 10; ++i)
        history.add("flow", 1000 + i * 1000, 5.0 + i / 10.0);
    chart.redraw();
    ConnectionIndicator plug;
    TerminalEdit terminal;
    BusHealth health;
    BusHealthView table(health);
    table.show();
    table.setDevices({{1, "1", "0A", "Reactor"}, {2, "2", "0B", "Purge"}});
    health.timedOut(1);
    health.replied(2, 17, QDateTime::currentDateTime());
    health.collided(2);
    table.refresh();

    const struct {
        const char* desktop;
        QPalette palette;
    } desktops[] = {{"light", QApplication::style()->standardPalette()},
                    {"dark", darkPalette()},
                    {"light again", QApplication::style()->standardPalette()}};
    for (const auto& d : desktops) {
        SCOPED_TRACE(d.desktop);
        // As a change of the desktop's palette reaches each window while the program runs.
        for (QWidget* w : std::initializer_list<QWidget*>{&window, &chart, &plug, &terminal, &table})
            w->setPalette(d.palette);
        const bool dark = isDarkPalette(d.palette);

        // The plot's background is the desktop's, its axis texts stand out from it.
        chart.redraw();
        const QImage plot = chart.grab().toImage();
        const QColor plotBackground = backgroundOf(plot);
        EXPECT_EQ(nearBlack(plotBackground), dark) << plotBackground.name().toStdString();
        EXPECT_GE(standingOut(plot, plotBackground, 4.5), 300);

        // The toolbar's glyphs (start monitoring, the close of the log) stand out from the bar.
        for (const Control& key :
             {ui::toolbar::monitorSingle, ui::toolbar::monitorMultiple, ui::toolbar::closeCommLog}) {
            SCOPED_TRACE(key.baseName());
            QAction* action = window.toolButton(key);
            action->setEnabled(true);
            const QImage button = toolbar->widgetForAction(action)->grab().toImage();
            const QColor bar = backgroundOf(button);
            EXPECT_EQ(nearBlack(bar), dark);
            EXPECT_GE(standingOut(button, bar, 3.0), 20);
        }

        const QImage plugImage = plug.grab().toImage();
        EXPECT_GE(standingOut(plugImage, d.palette.color(QPalette::Window), 3.0), 40);

        EXPECT_GE(contrastRatio(terminal.palette().color(QPalette::Text), terminal.palette().color(QPalette::Base)),
                  4.5);

        // The row that timed out and the one answered twice are marked, their text still reads.
        for (int row : {0, 1}) {
            const QColor marked = table.item(row, 0)->background().color();
            EXPECT_NE(marked, table.palette().color(QPalette::Base)) << row;
            EXPECT_GE(contrastRatio(marked, table.palette().color(QPalette::Text)), 4.5) << row;
        }
    }
}

} // namespace
