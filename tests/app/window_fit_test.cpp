// Every window fits a 1024x600 screen (this program runs on one, set up below): the main
// window in each of its states keeps its status lines on the screen, and each dialog opened from
// the menus opens inside the screen's free area, at no more than its size.
#include "app/main_window.h"
#include "common/event_wait.h"
#include "common/program_dir.h"
#include "controls/about_box_controls.h"
#include "controls/auto_zero_controls.h"
#include "controls/cancel_send_controls.h"
#include "controls/device_properties_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/multi_monitor_controls.h"
#include "controls/port_properties_controls.h"
#include "controls/scan_line_controls.h"
#include "port/settings_store.h"
#include "support/fake_clock.h"
#include "support/scripted_prompts.h"
#include "support/sim_bus_line.h"
#include "tool_windows.h"
#include "widgets/fit_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

// The offscreen platform's screen comes from its configuration file. Set before main() makes the
// application, so the program runs on that screen however it is started, not only under ctest.
const bool screenChosen = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" NXF_SCREEN_CONFIG);
    return true;
}();

QString text(const QRect& r)
{
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x() < 0 ? "" : "+")
        .arg(r.x())
        .arg(r.y() < 0 ? "" : "+")
        .arg(r.y());
}

// What is wrong with where `w` stands on its screen: outside the free area, or unable to shrink
// into it; empty when it fits.
QString misfit(const QWidget& w)
{
    const QRect available = w.screen()->availableGeometry();
    QString wrong;
    if (!available.contains(w.frameGeometry()))
        wrong += QStringLiteral(" %1 is outside %2").arg(text(w.frameGeometry()), text(available));
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    if (least.width() > available.width() || least.height() > available.height())
        wrong += QStringLiteral(" cannot be smaller than %1x%2").arg(least.width()).arg(least.height());
    return wrong.isEmpty() ? wrong : w.objectName() + wrong;
}

class SmallScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installWindowFit(*qApp); }

    SmallScreen() : line({"0A", "0B", "0C", "0D", "0E", "0F", "10", "11"})
    {
        setProgramDirForTesting(dir.path());
        QFile setup(dir.filePath("setup.dat"));
        setup.open(QIODevice::WriteOnly);
        for (int i = 1; i <= 8; ++i)
            setup.write(QStringLiteral("\"%1\",\"%2\",\"Instrument %1 on the line\",1,1,1,0,1\r\n")
                            .arg(i)
                            .arg(9 + i, 2, 16, QLatin1Char('0'))
                            .toUpper()
                            .toLatin1());
        setup.close();
        store.setText(SettingKey::Interface, "False");
        store.setText(SettingKey::DevInfo, "1");
        store.setText(SettingKey::ComMonitor, "1");
        window = std::make_unique<TerminalWindow>(AppServices{line.port, store, prompts, clock});
        window->show();
        window->startUp();
    }
    ~SmallScreen() override
    {
        window.reset();
        setProgramDirForTesting({});
    }

    void trigger(const Control& name)
    {
        auto* action = window->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
        pauseEvents(300);
    }

    // The main window fits and both status lines lie whole inside it.
    QString mainWindowMisfit() const
    {
        QString wrong = misfit(*window);
        for (const Control& bar : {ui::main_window::portStatusBar, ui::main_window::deviceStatusBar}) {
            auto* w = window->findChild<QWidget*>(bar);
            const QRect inWindow(w->mapTo(window.get(), QPoint(0, 0)), w->size());
            if (!w->isVisible() || !window->rect().contains(inWindow))
                wrong += QStringLiteral(" %1 at %2 is not in the window").arg(QString(bar), text(inWindow));
        }
        return wrong;
    }

    QTemporaryDir dir;
    SimBusLine line;
    SettingsStore store{std::make_unique<QSettings>(dir.filePath("nxf.ini"), QSettings::IniFormat)};
    ScriptedPrompts prompts;
    FakeClock clock;
    std::unique_ptr<TerminalWindow> window;
};

TEST_F(SmallScreen, MainWindowKeepsItsStatusLinesOnTheScreenInEveryState)
{
    ASSERT_EQ(window->screen()->availableGeometry().size(), QSize(1024, 600));
    // Started with the information panel and the command monitor shown.
    EXPECT_EQ(mainWindowMisfit().toStdString(), "") << "at start-up";
    const QSize started = window->size();

    trigger(ui::main_menu::monitorSingle);
    EXPECT_EQ(mainWindowMisfit().toStdString(), "") << "monitoring one device";
    EXPECT_EQ(window->height(), started.height()) << "monitoring one device";
    trigger(ui::main_menu::monitorSingle);

    trigger(ui::main_menu::eightDevices);
    trigger(ui::main_menu::monitorMultiple);
    EXPECT_EQ(mainWindowMisfit().toStdString(), "") << "monitoring eight devices";
    EXPECT_EQ(window->height(), started.height()) << "monitoring eight devices";
    // The bus-health table shows every column whole.
    auto* health = window->findChild<QTableWidget*>(ui::multi_monitor::busHealthTable);
    ASSERT_NE(health, nullptr);
    ASSERT_TRUE(health->isVisible());
    EXPECT_EQ(health->horizontalScrollBar()->maximum(), 0);
    trigger(ui::main_menu::monitorMultiple);
}

TEST_F(SmallScreen, EveryDialogOpensInsideTheScreen)
{
    QList<MenuWindow> cases = {
        {ui::main_menu::portProperties, ui::port_properties::window},
        {ui::main_menu::deviceProperties, ui::device_properties::window},
        {ui::main_menu::deviceScan, ui::scan_line::window},
        {ui::main_menu::about, ui::about_box::window},
    };
    cases.append(QList<MenuWindow>(std::begin(kToolWindows), std::end(kToolWindows)));
    // The window stands at the screen's edge, so a dialog centred on it would stick out.
    window->move(window->screen()->availableGeometry().topLeft());
    QMap<QString, QString> seen; // dialog -> what was wrong, empty when it fitted
    QTimer inspector;
    inspector.setInterval(20);
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen.insert(modal->objectName(), misfit(*modal));
        modal->close();
    });
    inspector.start();
    for (const auto& [item, dialog] : cases) {
        prompts.answer(PromptButton::Yes); // the tools ask first
        trigger(item);
        ASSERT_TRUE(seen.contains(dialog)) << dialog << " did not open";
        EXPECT_EQ(seen.value(dialog).toStdString(), "") << dialog;
    }
    // The windows that show while something runs.
    for (const Control& name : {ui::cancel_send::window, ui::auto_zero::window}) {
        auto* w = window->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        w->show();
        EXPECT_EQ(misfit(*w).toStdString(), "") << name;
        w->hide();
    }
}

} // namespace
