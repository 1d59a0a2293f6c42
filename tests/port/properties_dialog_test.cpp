/*
 * Tests the port properties dialog built over the fixture's controller and a fixed list of present
 * ports. It checks the controls' names, items and accessible captions, the state shown on opening,
 * which choices take effect at once and which wait for OK, and what OK stores. It also covers
 * failures that keep the dialog open and the device path drop-down fed by the port enumerator.
 * Controls are found by object name through get(), which records a failure when a name is missing.
 * stored() reads what actually reached the settings file.
 */
#include "port_fixture.h"

#include "controls/main_window_controls.h"
#include "controls/port_properties_controls.h"
#include "port/port_path_box.h"
#include "port/properties_dialog.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextDocumentFragment>

using namespace nxf;
using namespace nxf::test;

namespace {

// The field's accessible name and the names of the labels that label it (on some platforms a
// drop-down list is named by its value and labelled through the relation).
QStringList announcedAs(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    // Without an accessible interface the list is empty, so the caption check fails.
    if (!a)
        return {};
    QStringList names{a->text(QAccessible::Name)};
    for (const auto& [label, relation] : a->relations(QAccessible::Label))
        names << label->text(QAccessible::Name);
    return names;
}

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// A fixed set of ports present, counting how often it was asked.
class FixedPorts : public PortEnumerator {
public:
    QList<PortEntry> ports() const override
    {
        // ports() is const, so the count lives in a mutable field, letting tests see each time the
        // dialog asks.
        ++asked;
        return list;
    }
    QList<PortEntry> list;
    mutable int asked = 0;
};

class PropertiesTest : public PortFixture {
protected:
    PropertiesDialog& open()
    {
        // Replaces any previous dialog, so each call builds a fresh one that reads the current
        // port and store.
        dialog = std::make_unique<PropertiesDialog>(controller, ports);
        dialog->show();
        return *dialog;
    }
    // The rows of the device path's drop-down: path and details.
    QList<QStringList> portRows() const
    {
        QList<QStringList> rows;
        const QComboBox* box = get(ui::port_properties::devicePath);
        for (int r = 0; r < box->count(); ++r)
            rows << QStringList{box->itemText(r), box->itemData(r, PortPathBox::DetailsRole).toString()};
        return rows;
    }
    template <typename T = QComboBox> T* get(const QString& name) const
    {
        // EXPECT_NE records the failure yet still returns null, so callers that dereference the
        // result right away depend on the name existing.
        T* w = dialog->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // A ControlGroup maps an option index to its radio button's object name.
    QRadioButton* option(const ControlGroup& group, int index) const { return get<QRadioButton>(group[index]); }
    void clickOk() { get<QPushButton>("cmdOK")->click(); }
    bool storedHas(const QString& key) { return stored()->contains("Properties/" + key); }

    FixedPorts ports;
    std::unique_ptr<PropertiesDialog> dialog;
};

const QString FtdiById = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");

// The stable link comes first with its target in the last field, followed by the device itself,
// matching the order listPorts produces.
QList<PortEntry> twoAdapters()
{
    return {
        {FtdiById, "FT232R USB UART", "FTDI", "A10K1234", "/dev/ttyUSB0"},
        {"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K1234", {}},
        {"/dev/ttyACM0", "Pico", {}, {}, {}},
        {"/dev/ttyS0", {}, {}, {}, {}},
    };
}

} // namespace

TEST_F(PropertiesTest, ShowsTheNamedControlsWithTheirItems)
{
    open();
    EXPECT_EQ(dialog->objectName(), ui::port_properties::window);
    EXPECT_EQ(dialog->windowTitle(), "CommPort Properties");
    auto* tabs = get<QTabWidget>("tabSettings");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Properties");
    EXPECT_EQ(tabs->tabText(1), "Timing");
    EXPECT_EQ(tabs->widget(0)->objectName(), ui::port_properties::settingsPages[0]);
    EXPECT_EQ(tabs->widget(1)->objectName(), ui::port_properties::settingsPages[1]);

    QStringList ports;
    // The port list is Com1 to Com16.
    for (int n = 1; n <= 16; ++n)
        ports << QString("Com%1").arg(n);
    const std::pair<Control, QStringList> lists[] = {
        {ui::port_properties::portName, ports},
        {ui::port_properties::interfaceList, {"RS232", "RS485"}},
        {ui::port_properties::speed,
         {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "56000", "57600",
          "115200", "128000", "256000"}},
        {ui::port_properties::dataBits, {"4", "5", "6", "7", "8"}},
        {ui::port_properties::parity, {"Even", "Odd", "None", "Mark", "Space"}},
        {ui::port_properties::stopBits, {"1", "1.5", "2"}},
        {ui::port_properties::singleSamplingInterval,
         {"50", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000", "1500", "2000"}},
        {ui::port_properties::multiSamplingInterval,
         {"50", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000", "1500", "2000",
          "0 (as fast as the line allows)"}},
        {ui::port_properties::singleRecordingInterval,
         {"100", "250", "500", "750", "1000", "1500", "2000", "5000", "10000", "20000", "30000", "40000", "60000"}},
        {ui::port_properties::multiRecordingInterval,
         {"100", "250", "500", "750", "1000", "1500", "2000", "2500", "5000", "10000", "20000", "30000", "60000"}},
    };
    for (const auto& [name, items] : lists) {
        auto* box = get(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(itemsOf(box), items) << name;
    }

    const std::pair<ControlGroup, QStringList> options[] = {
        {ui::port_properties::echoOptions, {"Off", "On"}},
        {ui::port_properties::flowControlOptions, {"None", "Xon/Xoff", "RTS", "Xon/RTS"}}};
    for (const auto& [group, captions] : options) {
        auto* buttons = get<QButtonGroup>(group);
        for (int i = 0; i < captions.size(); ++i) {
            QRadioButton* b = option(group, i);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->text(), captions[i]);
            // Each button's group id equals its position, so Xon/Xoff (id 1) means handshaking 1,
            // as OkAppliesAndStoresTheChoice expects.
            EXPECT_EQ(buttons->id(b), i);
        }
    }
    EXPECT_EQ(get<QPushButton>("cmdOK")->text(), "OK");
    EXPECT_EQ(get<QPushButton>("cmdCancel")->text(), "Cancel");
}

TEST_F(PropertiesTest, EveryFieldIsAnnouncedByItsCaption)
{
    open();
    // The single and multi fields share their captions, so only the object name tells them apart.
    const std::pair<Control, QString> names[] = {
        {ui::port_properties::portName, "Port:"},
        {ui::port_properties::devicePath, "Device path:"},
        {ui::port_properties::interfaceList, "Interface:"},
        {ui::port_properties::speed, "Maximum Speed"},
        {ui::port_properties::dataBits, "Data Bits:"},
        {ui::port_properties::parity, "Parity:"},
        {ui::port_properties::stopBits, "Stop Bits:"},
        {ui::port_properties::singleSamplingInterval, "Sampling interval:"},
        {ui::port_properties::singleRecordingInterval, "Log Recording interval:"},
        {ui::port_properties::multiSamplingInterval, "Sampling interval:"},
        {ui::port_properties::multiRecordingInterval, "Log Recording interval:"},
    };
    for (const auto& [name, caption] : names) {
        QWidget* w = get<QWidget>(name);
        ASSERT_NE(w, nullptr);
        // On failure, prints every name found for the field.
        EXPECT_TRUE(announcedAs(w).contains(caption)) << name << ": " << announcedAs(w).join('|').toStdString();
    }
}

TEST_F(PropertiesTest, OpensCentredOnTheCurrentState)
{
    port.number = 5;
    // The lower-case e must still select Even, and handshaking 2 must check the RTS option at
    // index 2.
    port.settingsText = "19200,e,7,1.5";
    port.handshake = 2;
    store.setText("Echo", "True");
    store.setText("Interface", "False");
    // Time_ss 12 shows 2000, Time_sr 13 lies outside the list, Time_ms 3 shows 300 and Time_mr 7
    // shows 2500.
    store.setText("Time_ss", "12");
    store.setText("Time_sr", "13");
    store.setText("Time_ms", "3");
    store.setText("Time_mr", "7");
    store.setPortPath(5, "/dev/ttyUSB1");
    controller.loadAll();
    // Cleared after loadAll so only selections caused by the dialog count.
    selected.clear();
    open();
    EXPECT_EQ(get(ui::port_properties::portName)->currentText(), "Com5");
    EXPECT_EQ(get(ui::port_properties::devicePath)->currentText(), "/dev/ttyUSB1");
    EXPECT_EQ(get(ui::port_properties::speed)->currentText(), "19200");
    EXPECT_EQ(get(ui::port_properties::parity)->currentText(), "Even");
    EXPECT_EQ(get(ui::port_properties::dataBits)->currentText(), "7");
    EXPECT_EQ(get(ui::port_properties::stopBits)->currentText(), "1.5");
    EXPECT_TRUE(option(ui::port_properties::flowControlOptions, 2)->isChecked());
    EXPECT_TRUE(option(ui::port_properties::echoOptions, 1)->isChecked());
    EXPECT_EQ(get(ui::port_properties::interfaceList)->currentText(), "RS485");
    EXPECT_EQ(get(ui::port_properties::singleSamplingInterval)->currentText(), "2000");
    EXPECT_EQ(get(ui::port_properties::singleRecordingInterval)->currentIndex(), -1); // index 13 lies outside the list
    EXPECT_EQ(get(ui::port_properties::multiSamplingInterval)->currentText(), "300");
    EXPECT_EQ(get(ui::port_properties::multiRecordingInterval)->currentText(), "2500");
    // Showing the state is no choice: nothing changes until the user picks.
    EXPECT_TRUE(selected.empty());
    // The controller keeps the stored index 13 even though the drop-down shows no selection.
    EXPECT_EQ(controller.singleRecordingIndex(), 13);

    const QRect screen = dialog->screen()->availableGeometry();
    // The frame's centre must lie within 8 pixels (Manhattan distance) of the available screen
    // area's centre.
    EXPECT_LE((dialog->frameGeometry().center() - screen.center()).manhattanLength(), 8);
}

TEST_F(PropertiesTest, TheParityLetterSelectsItsEntryInEitherCase)
{
    struct Case {
        QString settings;
        QString parity;
    } cases[] = {
        {"9600,n,8,1", "None"}, {"9600,N,8,1", "None"},  {"4800,o,7,2", "Odd"},
        {"4800,m,8,1", "Mark"}, {"4800,S,8,1", "Space"}, {"4800,x,8,1", ""},
    };
    // Each pass opens a new dialog. An unknown letter such as x leaves parity without a selection,
    // so its text is empty.
    for (const auto& c : cases) {
        port.settingsText = c.settings;
        open();
        EXPECT_EQ(get(ui::port_properties::parity)->currentText(), c.parity) << c.settings.toStdString();
    }
}

TEST_F(PropertiesTest, InterfaceAndSingleDeviceIntervalsTakeEffectAtOnceAndCancelStoresNothing)
{
    controller.loadAll();
    open();
    get(ui::port_properties::interfaceList)->setCurrentIndex(1);
    EXPECT_EQ(wiring, Wiring::Rs485);
    EXPECT_EQ(selected, std::vector<Wiring>{Wiring::Rs485});
    get(ui::port_properties::singleSamplingInterval)->setCurrentIndex(12);
    EXPECT_EQ(timer4, 2000);
    get(ui::port_properties::singleRecordingInterval)->setCurrentIndex(7);
    EXPECT_EQ(timer5, 5000);
    const int timer4Before = timer4;
    get(ui::port_properties::multiSamplingInterval)->setCurrentIndex(0);
    get(ui::port_properties::multiRecordingInterval)->setCurrentIndex(7);
    // The multi-device choices change only the controller's values: index 0 gives 50 and index 7
    // gives 2500, while the single sampling timer keeps its value.
    EXPECT_EQ(timer4, timer4Before);
    EXPECT_EQ(controller.multiSamplingInterval(), 50);
    EXPECT_EQ(controller.multiRecordingInterval(), 2500);

    get<QPushButton>("cmdCancel")->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    // Cancel keeps what already took effect, yet writes nothing to the file, which must have no
    // keys or groups.
    EXPECT_EQ(controller.singleSamplingInterval(), 2000);
    EXPECT_EQ(wiring, Wiring::Rs485);
    const auto s = stored();
    EXPECT_TRUE(s->childKeys().isEmpty() && s->childGroups().isEmpty());
}

TEST_F(PropertiesTest, OkAppliesAndStoresTheChoice)
{
    controller.loadAll();
    open();
    get(ui::port_properties::portName)->setCurrentIndex(2);
    get(ui::port_properties::interfaceList)->setCurrentIndex(1);
    get(ui::port_properties::speed)->setEditText(" 19200 ");
    get(ui::port_properties::parity)->setCurrentText("Mark");
    get(ui::port_properties::dataBits)->setCurrentText("7");
    get(ui::port_properties::stopBits)->setCurrentText("2");
    option(ui::port_properties::flowControlOptions, 1)->click();
    option(ui::port_properties::echoOptions, 1)->click();
    get(ui::port_properties::singleSamplingInterval)->setCurrentIndex(4);
    clickOk();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(port.portNumber(), 3);
    EXPECT_EQ(port.settings(), "19200,M,7,2");
    EXPECT_EQ(port.handshaking(), 1);
    EXPECT_TRUE(controller.echoOn());
    EXPECT_EQ(wiring, Wiring::Rs485);
    EXPECT_EQ(panels["Interface"], "Interface: RS485");
    EXPECT_EQ(panels[ui::main_window::portPanel], "COM Port: Com3");
    // The port was closed before, so applying does not open it.
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(prompts.asked.empty());

    const auto s = stored();
    // Time_sr 4, Time_ms 1 and Time_mr 4 are the empty-store defaults loaded above (1000 ms, 100
    // ms and 1000 ms) stored as indexes. Only Time_ss 4 was picked in the dialog.
    const std::pair<QString, QString> expected[] = {
        {"Settings", "19200,M,7,2"},
        {"CommPort", "3"},
        {"Handshaking", "1"},
        {"Echo", "True"},
        {"Interface", "False"},
        {"Time_ss", "4"},
        {"Time_sr", "4"},
        {"Time_ms", "1"},
        {"Time_mr", "4"},
    };
    for (const auto& [key, text] : expected)
        EXPECT_EQ(s->value("Properties/" + key).toString(), text) << key.toStdString();
    // OK writes only the port properties, never the window-state keys.
    for (const char* notHere : {"Cur_unit", "Com_monitor", "Dev_info", "Tot_unit"})
        EXPECT_FALSE(s->contains(QString("Properties/") + notHere)) << notHere;
}

TEST_F(PropertiesTest, ChangingThePortWhileOpenClosesSwitchesAndReopens)
{
    controller.toggleOpen();
    open();
    get(ui::port_properties::portName)->setCurrentIndex(2);
    clickOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(port.portNumber(), 3);
    EXPECT_TRUE(port.isOpen());
    // The open port is closed, switched to Com3 and opened a second time.
    EXPECT_EQ(port.openCount, 2);
    EXPECT_EQ(indicators.back(), true);
    EXPECT_EQ(panels["Settings"], "Settings: 9600,N,8,1");
    EXPECT_TRUE(timer1()->isActive());
}

TEST_F(PropertiesTest, AFailedPortChangeKeepsTheOldPortAndTheDialog)
{
    controller.toggleOpen();
    port.failSetPortNumber = true;
    open();
    get(ui::port_properties::portName)->setCurrentIndex(2);
    clickOk();
    // The refused number keeps the dialog on screen, the old open port, and an untouched file.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(prompts.messages(), QStringList{"Invalid Port Number"});
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(port.portNumber(), 1);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(indicators.back(), true);
    EXPECT_FALSE(storedHas("CommPort"));
    EXPECT_FALSE(storedHas("Settings"));
}

TEST_F(PropertiesTest, APortThatWillNotReopenIsShownClosed)
{
    controller.toggleOpen();
    open();
    port.failOpen = true;
    get(ui::port_properties::portName)->setCurrentIndex(3);
    clickOk();
    EXPECT_EQ(prompts.messages(), QStringList{"Port not found: Com4"});
    // A port that will not reopen still accepts the dialog and stores CommPort 4, but it is shown
    // closed and Timer1 stops.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(indicators.back(), false);
    EXPECT_FALSE(timer1()->isActive());
    EXPECT_EQ(stored()->value("Properties/CommPort").toString(), "4");
}

TEST_F(PropertiesTest, RefusedSettingsOrHandshakingKeepTheDialogOpen)
{
    struct Case {
        const char* name;
        bool settings;
        bool handshaking;
    } cases[] = {{"settings", true, false}, {"handshaking", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are set on every pass, so each case refuses only its own value.
        port.failSetSettings = c.settings;
        port.failSetHandshaking = c.handshaking;
        prompts.asked.clear();
        open();
        clickOk();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(prompts.messages(), QStringList{"Invalid property value"});
        EXPECT_FALSE(storedHas("Settings"));
    }
}

TEST_F(PropertiesTest, DevicePathsAreEditedPerPortAndStoredOnOk)
{
    controller.toggleOpen();
    open();
    auto* path = get(ui::port_properties::devicePath);
    // Each port number shows its own default path until that port's path is edited.
    EXPECT_EQ(path->currentText(), SettingsStore::defaultPortPath(1));
    get(ui::port_properties::portName)->setCurrentIndex(1);
    EXPECT_EQ(path->currentText(), SettingsStore::defaultPortPath(2));
    path->setEditText("/dev/ttyUSB0");
    get(ui::port_properties::portName)->setCurrentIndex(0);
    path->setEditText("/dev/ttyACM0");
    // Edits are held per port in the dialog, and switching ports shows each port's pending text
    // without storing it.
    EXPECT_TRUE(store.portPath(1) == SettingsStore::defaultPortPath(1)); // nothing saved before OK
    clickOk();
    EXPECT_EQ(store.portPath(1), "/dev/ttyACM0");
    EXPECT_EQ(store.portPath(2), "/dev/ttyUSB0");
    // A new device behind the open port's name is opened at once.
    EXPECT_EQ(port.openCount, 2);
    EXPECT_TRUE(port.isOpen());
}

TEST_F(PropertiesTest, TheDevicePathIsChosenFromThePortsPresentOrTyped)
{
    ports.list = twoAdapters();
    // Port 1 gets a path absent from the list, and port 2 one that is listed as row 2.
    store.setPortPath(1, "/dev/pts/7"); // a pseudo-terminal the system does not list
    store.setPortPath(2, "/dev/ttyACM0");
    open();
    auto* path = get(ui::port_properties::devicePath);
    EXPECT_TRUE(path->isEditable());
    EXPECT_EQ(portRows(), (QList<QStringList>{
                              {FtdiById, "FT232R USB UART, FTDI, serial A10K1234 -> /dev/ttyUSB0"},
                              {"/dev/ttyUSB0", "FT232R USB UART, FTDI, serial A10K1234"},
                              {"/dev/ttyACM0", "Pico"},
                              {"/dev/ttyS0", ""},
                          }));
    // The drop-down is wide enough for the stable name and for its details.
    const QAbstractItemView* view = path->view();
    const QStringList firstRow = portRows()[0];
    for (const QString& text : firstRow)
        EXPECT_GT(view->minimumWidth(), view->fontMetrics().horizontalAdvance(text)) << text.toStdString();

    // A typed path is shown as it is and is not added to the list.
    EXPECT_EQ(path->currentText(), "/dev/pts/7");
    EXPECT_EQ(path->currentIndex(), -1);
    // A listed one is highlighted in the list.
    get(ui::port_properties::portName)->setCurrentIndex(1);
    EXPECT_EQ(path->currentText(), "/dev/ttyACM0");
    EXPECT_EQ(path->currentIndex(), 2);
    // Choosing an entry puts its path, not its details, in the field.
    path->setCurrentIndex(0);
    EXPECT_EQ(path->currentText(), FtdiById);
    // The details come from the system: the tool tip shows them as plain text.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(path->toolTip()).toPlainText(), FtdiById + "\n" + firstRow[1]);
    get(ui::port_properties::portName)->setCurrentIndex(0);
    EXPECT_EQ(path->currentText(), "/dev/pts/7");
    // Typed by hand, the start of a listed path is not completed behind the user's back.
    dialog->activateWindow();
    // Waits for activation so the key clicks below reach the focused line edit.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    path->setFocus();
    path->clearEditText();
    QTest::keyClicks(path->lineEdit(), "/dev/ttyUSB");
    // Only the typed prefix stays, with no listed path filled in.
    EXPECT_EQ(path->currentText(), "/dev/ttyUSB");
    path->setEditText("/dev/pts/9");
    clickOk();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(store.portPath(1), "/dev/pts/9");
    EXPECT_EQ(store.portPath(2), FtdiById);
    // OK adds neither typed path to the drop-down, so it keeps the four present ports.
    EXPECT_EQ(path->count(), 4);
}

TEST_F(PropertiesTest, ThePortListIsReadAgainEachTimeTheDialogOpens)
{
    open();
    // The enumerator is asked on each show, not once for the dialog's lifetime.
    EXPECT_EQ(ports.asked, 1);
    EXPECT_TRUE(portRows().isEmpty());
    auto* path = get(ui::port_properties::devicePath);
    path->setEditText("/dev/ttyUSB0");

    dialog->hide();
    ports.list = twoAdapters(); // the adapter was plugged in
    dialog->show();
    EXPECT_EQ(ports.asked, 2);
    EXPECT_EQ(portRows().size(), 4);
    EXPECT_EQ(path->currentText(), "/dev/ttyUSB0"); // what was in the field stays
    // After the list is refreshed, the kept text matches the listed /dev/ttyUSB0 and selects row
    // 1.
    EXPECT_EQ(path->currentIndex(), 1);
}
