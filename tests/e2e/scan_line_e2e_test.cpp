// Device > Scan Line... in the real window over a pty to nxf-sim, the dialog driven offscreen: a
// full scan of an RS-485 line timed as 9600 baud finds exactly the instruments on it, and Add puts
// them into setup.dat and the main window's device list; point to point the one instrument is read.
#include "app/main_window.h"
#include "common/event_wait.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/scan_line_controls.h"
#include "properties/scan_line_dialog.h"
#include "window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

using namespace nxf;
using namespace nxf::test;

namespace {

// The rows of the dialog's table as shown: address, serial number, description, unit, full scale
// and note, with whether the row can be ticked.
QStringList shownRows(QTableWidget* table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < table->columnCount(); ++c)
            cells << table->item(r, c)->text();
        cells << ((table->item(r, 0)->flags() & Qt::ItemIsUserCheckable) ? "tickable" : "fixed");
        rows << cells.join('|');
    }
    return rows;
}

// Runs `drive` with the scan dialog once its scan has ended; false when the dialog never came.
bool withScannedDialog(WindowFixture& f, const std::function<void(ScanLineDialog&)>& drive)
{
    bool driven = false;
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* dialog = f.window->findChild<ScanLineDialog*>();
        if (!dialog || !dialog->isVisible())
            return;
        LineScan& scan = dialog->logic();
        if (!waitUntil(
                &scan, &LineScan::runningChanged, [&] { return scan.finished(); }, 120000))
            return;
        drive(*dialog);
        driven = true;
    });
    f.child<QAction>(ui::main_menu::deviceScan)->trigger();
    return driven;
}

TEST(ScanLineE2E, AFullScanAt9600BaudFindsTheThreeInstrumentsAndAddsThem)
{
    WindowFixture f({"--rs485", "0A,0B,1F", "--baud", "9600", "--no-noise"}, false, QByteArray());
    REQUIRE_SIM(f);
    f.window->startUp();
    ASSERT_TRUE(f.port.settings().startsWith("9600,"));

    QElapsedTimer took;
    took.start();
    qint64 scanMs = 0;
    const bool driven = withScannedDialog(f, [&](ScanLineDialog& dialog) {
        scanMs = took.elapsed();
        auto* table = dialog.findChild<QTableWidget*>(ui::scan_line::found);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(shownRows(table), QStringList({"0A|NXF23010|NXF-M10 Nitrogen|L/min|10||tickable",
                                                 "0B|NXF23011|NXF-M10 Nitrogen|L/min|10||tickable",
                                                 "1F|NXF23031|NXF-M10 Nitrogen|L/min|10||tickable"}));
        for (int r = 0; r < table->rowCount(); ++r)
            table->item(r, 0)->setCheckState(Qt::Checked);
        auto* add = dialog.findChild<QPushButton*>(ui::scan_line::add);
        ASSERT_TRUE(add->isEnabled());
        add->click();
        EXPECT_TRUE(dialog.missedControlNames().isEmpty()) << dialog.missedControlNames().join(", ").toStdString();
    });
    ASSERT_TRUE(driven);
    std::cout << "[ scan     ] 255 addresses and 3 instruments read at 9600 baud in " << scanMs << " ms" << std::endl;

    EXPECT_EQ(f.window->link().replyTimeout(), CommandLink::kReplyTimeoutMs);
    QFile setup(f.dir.filePath("setup.dat"));
    ASSERT_TRUE(setup.open(QIODevice::ReadOnly));
    EXPECT_EQ(setup.readAll(), "\"1\",\"0A\",\"NXF-M10 Nitrogen\",1,1,1,0,1\r\n"
                               "\"2\",\"0B\",\"NXF-M10 Nitrogen\",1,1,1,0,1\r\n"
                               "\"3\",\"1F\",\"NXF-M10 Nitrogen\",1,1,1,0,1\r\n");
    auto* list = f.child<QComboBox>(ui::main_window::currentDeviceList);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(2), "3");
    EXPECT_EQ(list->itemData(2).toInt(), 3);
    EXPECT_EQ(f.window->registry().deviceCount, 3);
    EXPECT_TRUE(f.prompts.asked.empty()) << f.prompts.messages().join('|').toStdString();
}

TEST(ScanLineE2E, PointToPointTheOneInstrumentIsReadAndCancelAddsNothing)
{
    WindowFixture f({"--no-noise"}, true);
    REQUIRE_SIM(f);
    f.window->startUp();
    QStringList sent;
    QObject::connect(&f.window->linkStatus(), &LinkStatus::transmittedChanged, [&](const QString& t) { sent << t; });
    const bool driven = withScannedDialog(f, [&](ScanLineDialog& dialog) {
        // Its memory holds the global address 00: it is offered the lowest one the table has free.
        EXPECT_EQ(shownRows(dialog.findChild<QTableWidget*>(ui::scan_line::found)),
                  QStringList({"01|NXF23000|NXF-M10 Nitrogen|L/min|10||tickable"}));
        dialog.findChild<QPushButton*>(ui::scan_line::cancel)->click();
    });
    ASSERT_TRUE(driven);
    EXPECT_EQ(sent, QStringList({"mr,1", "mr,0", "mr,7", "mr,100", "u,s", "e"}));
    QFile setup(f.dir.filePath("setup.dat"));
    ASSERT_TRUE(setup.open(QIODevice::ReadOnly));
    EXPECT_EQ(setup.readAll(), WindowFixture::kTwoDevices);
    EXPECT_EQ(f.child<QComboBox>(ui::main_window::currentDeviceList)->count(), 2);
}

} // namespace
