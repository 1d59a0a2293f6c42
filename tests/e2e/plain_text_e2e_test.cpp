// Text from an instrument, from setup.dat and from the operator shown in the real window over a pty
// to nxf-sim: markup in it stays literal (no bold, no picture, no file opened) and long names do
// not widen the window.
#include "app/system_clock.h"
#include "common/event_wait.h"
#include "controls/device_properties_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/multi_monitor_controls.h"
#include "controls/single_monitor_controls.h"
#include "monitor/single_device_monitor.h"
#include "properties/device_properties_dialog.h"
#include "window_fixture.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace nxf;
using namespace nxf::test;

namespace {

// A directory holding the file the markup names, watched for anyone opening that file.
class WatchedPicture {
public:
    // Writes a file of non-image bytes at path() before adding the watch, so the test's own write
    // is not counted as an opening; the inotify descriptor is non-blocking and reports IN_OPEN for
    // any file in the directory.
    WatchedPicture()
    {
        QFile picture(path());
        picture.open(QIODevice::WriteOnly);
        picture.write("not a picture");
        picture.close();
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(fd_, QFile::encodeName(dir_.path()).constData(), IN_OPEN);
    }
    ~WatchedPicture() { ::close(fd_); }
    QString path() const { return dir_.filePath("pic.png"); }
    // Reads whatever events are queued. With nothing queued the non-blocking read returns -1, so
    // any positive count means some file in the directory was opened after the constructor. The
    // read also uses up those events.
    bool opened() const
    {
        char events[4096];
        return ::read(fd_, events, sizeof events) > 0;
    }

private:
    QTemporaryDir dir_;
    int fd_ = -1;
};

// Labels under `root` that would read their text as markup.
QStringList richLabels(QWidget* root)
{
    // Qt::AutoText, the QLabel default, also counts as rich here. Each entry is objectName=text so
    // a failure names the label. An empty list means every label under root is set to plain text.
    QStringList rich;
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->textFormat() != Qt::PlainText)
            rich << l->objectName() + QLatin1Char('=') + l->text();
    return rich;
}

bool anyLabelShows(QWidget* root, const QString& text)
{
    // A substring match, so a label that adds its own caption around the text still counts.
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text().contains(text); });
}

// The legend's entries as they read on screen.
QStringList legendTexts(QWidget* window)
{
    // An empty list means no chart view with the trend chart's name exists.
    QStringList texts;
    auto* view = window->findChild<QChartView*>(ui::multi_monitor::trendChart);
    if (!view)
        return texts;
    // Walks the legend's item tree breadth first, so text items are found at any depth.
    // toPlainText strips tags from text set as HTML, so a tag only survives here if the item took
    // the text literally.
    QList<QGraphicsItem*> items = view->chart()->legend()->childItems();
    while (!items.isEmpty()) {
        QGraphicsItem* item = items.takeFirst();
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item))
            texts << t->toPlainText();
        items << item->childItems();
    }
    return texts;
}

TEST(PlainTextE2E, MarkupInRepliesShowsLiterallyAndOpensNothing)
{
    WatchedPicture picture;
    // If a label rendered this as rich text, Qt would try to load the named file, and the inotify
    // watch would see it opened.
    const QString image = QStringLiteral("<img src=%1>").arg(picture.path());
    // The simulator answers 0A's f command with the image markup and TR with a bold tag.
    WindowFixture f({"--rs485", "0A,0B", "--reply", "0A:f=" + image, "--reply", "TR=<b>22</b> C"}, false);
    REQUIRE_SIM(f);
    f.store.setText(SettingKey::TimeSs, "0");
    f.window->startUp();
    auto* monitor = f.window->findChild<SingleDeviceMonitor*>();
    ASSERT_NE(monitor, nullptr);
    QStringList received;
    // Keeps every received text so the wait can look across all replies, not only the latest.
    QObject::connect(&f.window->linkStatus(), &LinkStatus::receivedChanged, [&](const QString& t) { received << t; });
    f.child<QAction>(ui::main_menu::monitorSingle)->trigger();
    ASSERT_TRUE(waitUntil(
        &f.window->linkStatus(), &LinkStatus::receivedChanged, [&] { return received.join('|').contains(image); },
        10000))
        << received.join('|').toStdString();
    // Lets the window finish handling the reply and update its labels before monitoring is turned
    // off.
    pauseEvents(300);
    // Triggering the same action again ends single-device monitoring, as the other tests do.
    f.child<QAction>(ui::main_menu::monitorSingle)->trigger();

    EXPECT_TRUE(anyLabelShows(f.window.get(), image));
    EXPECT_TRUE(richLabels(f.window.get()).isEmpty()) << richLabels(f.window.get()).join('|').toStdString();
    EXPECT_FALSE(picture.opened());
}

TEST(PlainTextE2E, MarkupAndLongNamesFromSetupDatInMultiDeviceMonitoring)
{
    WatchedPicture picture;
    // Cut to kMaxNameLength so the expected text matches the longest name a setup.dat row may
    // carry.
    const QString marked = QStringLiteral("<b>Bold</b> <img src=%1>").arg(picture.path()).left(kMaxNameLength);
    const QString longest(kMaxNameLength, QLatin1Char('W'));
    // Four rows: the first name holds markup, the other three are the longest possible names, and
    // the fourth row's number field holds markup too.
    const QByteArray setup = "\"1\",\"0A\",\"" + marked.toLatin1()
                             + "\",1,1,1,0,1\r\n"
                               "\"2\",\"0B\",\""
                             + longest.toLatin1()
                             + "\",1,1,1,0,1\r\n"
                               "\"3\",\"0C\",\""
                             + longest.toLatin1()
                             + "\",1,1,1,0,1\r\n"
                               "\"<i>4</i>\",\"0D\",\""
                             + longest.toLatin1() + "\",1,1,1,0,1\r\n";
    SystemClock clock;
    WindowFixture f({"--rs485", "0A,0B,0C,0D"}, false, setup, &clock);
    REQUIRE_SIM(f);
    f.store.setText(SettingKey::TimeMs, "0");
    // A small screen; the width checks below compare against this 1024.
    f.window->resize(1024, 600);
    f.window->startUp();
    // Four devices, so the four-slot panel holds the names.
    ASSERT_TRUE(f.monitorMultiple(4));

    EXPECT_EQ(f.panel(ui::multi_monitor::fourSlotNames[0]), marked);
    EXPECT_EQ(f.panel(ui::multi_monitor::fourSlotNumbers[3]), "<i>4</i>");
    const QStringList legend = legendTexts(f.window.get());
    ASSERT_FALSE(legend.isEmpty());
    // The first legend entry joins the device number and name; the tags can only survive
    // toPlainText if they were shown as literal text.
    EXPECT_TRUE(legend.front().startsWith("1 <b>Bold</b>")) << legend.join('|').toStdString();
    EXPECT_TRUE(richLabels(f.window.get()).isEmpty()) << richLabels(f.window.get()).join('|').toStdString();
    EXPECT_FALSE(picture.opened());
    // Four of the longest names side by side still fit a small screen.
    EXPECT_LE(f.window->minimumSizeHint().width(), 1024);
    EXPECT_LE(f.window->width(), 1024);
    // Stops multi-device monitoring.
    f.child<QAction>(ui::main_menu::monitorMultiple)->trigger();
}

TEST(PlainTextE2E, ANameTypedInThePropertiesDialogIsKeptShortAndShownLiterally)
{
    WindowFixture f({"--rs485", "0A,0B"}, false);
    REQUIRE_SIM(f);
    f.window->startUp();
    // A tag followed by 60 characters, longer than the name field accepts.
    const QString typed = "<b>B</b>" + QString(60, QLatin1Char('W'));
    // The line edit is expected to hold only the first kMaxNameLength characters of what was
    // typed.
    const QString kept = typed.left(kMaxNameLength);
    bool driven = false;
    // The action below runs the dialog and returns only once it has closed, since driven is
    // checked right after. The zero timer is what reaches the open dialog. A failed ASSERT here
    // leaves only the lambda, so driven stays false and the test fails.
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* dialog = f.window->findChild<DevicePropertiesDialog*>();
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(ui::device_properties::name);
        // Selects the present name so the typing replaces it.
        name->selectAll();
        QTest::keyClicks(name, typed);
        EXPECT_EQ(name->text(), kept);
        dialog->findChild<QPushButton*>("cmdOK")->click();
        driven = true;
    });
    f.child<QAction>(ui::main_menu::deviceProperties)->trigger();
    ASSERT_TRUE(driven);
    EXPECT_EQ(f.window->registry().entry(1).name, kept);
    QFile saved(f.dir.filePath("setup.dat"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved name is the cut one, written between quotes.
    EXPECT_TRUE(saved.readAll().contains("\"" + kept.toLatin1() + "\""));
    f.child<QAction>(ui::main_menu::monitorSingle)->trigger();
    pauseEvents(200);
    // Monitoring shows the same cut name.
    EXPECT_EQ(f.panel(ui::single_monitor::deviceName), kept);
    f.child<QAction>(ui::main_menu::monitorSingle)->trigger();
    EXPECT_TRUE(richLabels(f.window.get()).isEmpty()) << richLabels(f.window.get()).join('|').toStdString();
}

} // namespace
