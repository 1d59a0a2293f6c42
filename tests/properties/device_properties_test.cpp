// The device table editor of the properties dialog against setup.dat: what Add, Remove, the
// General tab, OK and Cancel do to the table, the file and the main window's list.
#include "controls/device_properties_controls.h"
#include "properties_fixture.h"

#include <QDir>

using namespace nxf;
using namespace nxf::test;

namespace {

// Messages told by the address checks. A test expects them in the order the checks run for each
// refused answer.
const QString kDuplicateAddress = "Duplicate address in the system!";
const QString kTwoCharacters = "Address Must Have Two HexaDecimal Characters!";
const QString kNotHex = "Address Must Be HexaDecimal Number!";
const QString kGlobal = "Address 00 is Global! Try again!";

// Drives the properties logic props through its methods, without widgets. Prompt answers are
// queued on prompts, and dialogView is read to see what the controls show.
class DeviceTableEdit : public PropertiesFixture {
protected:
    // Add with these answers to the number and address boxes.
    void add(const QStringList& answers)
    {
        // Answers are queued in the order Add asks for them: the number, then the address, then
        // each re-ask after a refusal.
        for (const QString& a : answers)
            prompts.answerInput(a);
        props.add();
    }
    // Renders the logic's device list as number@position, where position is the slot in the
    // registry table and not the list row.
    QStringList listed() const
    {
        QStringList out;
        for (const DeviceListItem& item : props.deviceList())
            out << QStringLiteral("%1@%2").arg(item.text).arg(item.position);
        return out;
    }
    // Finds the list row that holds the table position and chooses it. The assertion fails the
    // test if no row had that position.
    void choose(int position)
    {
        for (std::size_t i = 0; i < props.deviceList().size(); ++i)
            if (props.deviceList()[i].position == position)
                props.chooseDevice(int(i));
        ASSERT_EQ(props.dialogDevice, position);
    }
    // Maps the list's current row back to a table position; no selection (index -1) reads as 0.
    int selected() const
    {
        const int i = dialogView.currentIndex(ui::device_properties::deviceList);
        return i < 0 ? 0 : props.deviceList().at(i).position;
    }
};

TEST_F(DeviceTableEdit, OpensOnTheCurrentDeviceWithEveryConfiguredOneListed)
{
    // The flag arrays are indexed by position minus one. Open is expected to clear the pending
    // unit of position 1 and the added flag of position 6.
    registry.currentDevice = 2;
    registry.engUnitPending[0] = true;
    registry.addedFlags[5] = true;
    props.open();
    EXPECT_EQ(listed(), QStringList({"1@1", "7@2"}));
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(props.dialogDevice, 2);
    EXPECT_EQ(props.dialogCount, 2);
    EXPECT_EQ(props.dialogReady, 1);
    EXPECT_EQ(dialogView.text(ui::device_properties::deviceNumber), "7");
    EXPECT_EQ(dialogView.text(ui::device_properties::deviceCount), "2");
    EXPECT_EQ(dialogView.text(ui::device_properties::name), "Line B");
    EXPECT_EQ(dialogView.text(ui::device_properties::address), "0B");
    EXPECT_TRUE(dialogView.isChecked(ui::device_properties::deviceStatusOptions[0]));
    EXPECT_EQ(dialogView.currentIndex(ui::device_properties::engineeringUnitList), 1);
    EXPECT_FALSE(dialogView.isVisible(ui::device_properties::warmUpFrame));
    EXPECT_FALSE(registry.engUnitPending[0]);
    EXPECT_FALSE(registry.addedFlags[5]);
    EXPECT_TRUE(sent().isEmpty()); // showing a device sends nothing
}

TEST_F(DeviceTableEdit, ADeviceNotReadIsReadBeforeItIsShownAndOneThatDidNotAnswerShowsUnknown)
{
    props.open();
    QList<int> asked;
    // Installed after open, so device 1 was shown without a read. The reader logs each position it
    // is asked for and checks the dialog is locked meanwhile. It then writes what a read would,
    // with position 2 marked Read and any other marked NoAnswer.
    props.setSettingsReader([&](int p) {
        asked << p;
        EXPECT_TRUE(props.busy()) << "nothing in the dialog may act while the instrument is asked";
        EXPECT_FALSE(dialogView.isEnabled(ui::device_properties::deviceList));
        registry.state(p).tempPressInstalled = 1;
        registry.state(p).engUnit = 3;
        registry.state(p).readBack = p == 2 ? ReadBackStatus::Read : ReadBackStatus::NoAnswer;
    });
    // Choosing position 2 calls the reader exactly once, and the list is enabled again afterwards.
    choose(2);
    EXPECT_EQ(asked, QList<int>{2});
    EXPECT_TRUE(dialogView.isEnabled(ui::device_properties::deviceList));
    EXPECT_EQ(dialogView.text(ui::device_properties::tempPressOption), "Yes");
    EXPECT_EQ(dialogView.currentIndex(ui::device_properties::engineeringUnitList), 3);
    EXPECT_TRUE(dialogView.isEnabled(ui::device_properties::alarmPage));

    choose(1);
    choose(2); // read once a session
    // Position 2 was marked Read, so coming back to it asks nothing. Position 1 was read this time
    // and came back NoAnswer.
    EXPECT_EQ(asked, (QList<int>{2, 1}));
    choose(1); // no answer: asked again, and shown as unknown with the sending tabs off
    EXPECT_EQ(asked, (QList<int>{2, 1, 1}));
    EXPECT_EQ(dialogView.text(ui::device_properties::tempPressOption), "Unknown");
    EXPECT_EQ(dialogView.text(ui::device_properties::fullScale), "Unknown");
    // -1: no unit row is selected while the unit is unknown.
    EXPECT_EQ(dialogView.currentIndex(ui::device_properties::engineeringUnitList), -1);
    EXPECT_TRUE(dialogView.isEnabled(ui::device_properties::generalPage));
    for (const Control& page : {ui::device_properties::totalizerPage, ui::device_properties::alarmPage,
                                ui::device_properties::relaysPage, ui::device_properties::kFactorsPage})
        EXPECT_FALSE(dialogView.isEnabled(page)) << page.objectName().toStdString();
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(DeviceTableEdit, AddAsksANewNumberAndAValidAddressAndTakesTheFirstFreePosition)
{
    props.open();
    // A number in use ends the Add at once: no address is asked.
    add({" 7 "});
    EXPECT_EQ(told(), QStringList{"Duplicate number in the system!"});
    // Two prompts: the number box and the duplicate message. " 7 " is trimmed before it is
    // compared with device 7.
    EXPECT_EQ(prompts.asked.size(), 2u);

    // setup.dat holds numbers between double quotes: such a number is asked again. 0b is 0B on the
    // line. An empty address ends the Add.
    add({"3\"", "3", "0b", ""});
    EXPECT_EQ(told(),
              QStringList({"The device number must not contain a double quote (\"). Try again!", kDuplicateAddress}));
    // The empty address ended the Add, so neither the count nor the list changed.
    EXPECT_EQ(props.dialogCount, 2);
    EXPECT_EQ(listed().size(), 2);

    // Each bad address is refused and asked again. 0b clashes with 0B, ABC has three characters,
    // g1 is not hex and 00 is global. " 1c " is trimmed and kept in the case it was typed.
    add({"3", "0b", "ABC", "g1", "00", " 1c "});
    EXPECT_EQ(told(), QStringList({kDuplicateAddress, kTwoCharacters, kNotHex, kGlobal}));
    ASSERT_EQ(listed(), QStringList({"1@1", "7@2", "3@3"}));
    // Compared with the entry newDevice builds from the same number and address.
    EXPECT_EQ(registry.entry(3), DeviceEntry::newDevice("3", "1c"));
    EXPECT_EQ(registry.entry(3).commEnabled, 0); // a new device starts disabled
    EXPECT_EQ(registry.state(3), DeviceState::addedInDialog());
    // addedFlags index 2 is position 3.
    EXPECT_TRUE(registry.addedFlags[2]);
    EXPECT_EQ(props.dialogDevice, 3);
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(props.dialogCount, 3);
    EXPECT_EQ(dialogView.text(ui::device_properties::deviceCount), "3");
    EXPECT_EQ(dialogView.text(ui::device_properties::deviceNumber), "3");
    EXPECT_EQ(dialogView.text(ui::device_properties::address), "1c");
    // Status option 1 is checked, which matches commEnabled 0.
    EXPECT_TRUE(dialogView.isChecked(ui::device_properties::deviceStatusOptions[1]));
    EXPECT_EQ(registry.deviceCount, 2); // the table's count changes only with OK
    // Every input prompt that Add opened carries this title. Message boxes are not checked here.
    for (const AskedPrompt& a : prompts.asked) {
        if (a.kind == AskedPrompt::Input) {
            EXPECT_EQ(a.title, "New Device settings.");
        }
    }
}

TEST_F(DeviceTableEdit, TheCurrentDeviceCannotBeRemoved)
{
    props.open();
    props.remove();
    // Device 1 is the registry's current device, so its removal is refused with this message. The
    // \r characters split it into lines.
    EXPECT_EQ(told(), QStringList{"You have selected device #1, which is currently active in the system!\r"
                                  "In order to remove this device: close Device Properties window and\r"
                                  " change device current number on the main NXC Terminal screen."});
    EXPECT_EQ(props.dialogCount, 2);
    // The entry was not cleared, and the count still counts it.
    EXPECT_FALSE(registry.entry(1).isFree());
}

TEST_F(DeviceTableEdit, RemovalLeavesAGapThatTheNextAddFillsAndOkWritesInPositionOrder)
{
    // Adds device 9 at position 3, so removing position 2 leaves a gap between two devices.
    writeSetup(QByteArray(kTwoDevices) + "\"9\",\"0C\",\"Third\",1,2.5,0,1,1\r\n");
    props.open();
    choose(2);
    // No keeps the device, and the count stays 3.
    prompts.answer(PromptButton::No);
    props.remove();
    EXPECT_EQ(props.dialogCount, 3);

    choose(2);
    // A unit is chosen for device 2 just before it goes. The Add below takes the same position and
    // must not inherit it.
    props.listChosen(ui::device_properties::engineeringUnitList, 5);
    prompts.answer(PromptButton::Yes);
    props.remove();
    // The removal was confirmed through a Yes/No question.
    ASSERT_EQ(prompts.asked.back().buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompts.asked.back().text, "Do you want to remove the device from the system?");
    // Removal leaves position 2 empty rather than moving device 9 down.
    EXPECT_EQ(listed(), QStringList({"1@1", "9@3"}));
    EXPECT_TRUE(registry.entry(2).isFree());
    // removedFlags, like addedFlags, uses position minus one, so index 1 is position 2.
    EXPECT_TRUE(registry.removedFlags[1]);
    EXPECT_EQ(props.dialogCount, 2);
    EXPECT_EQ(dialogView.text(ui::device_properties::deviceCount), "2");
    // Back on the current device.
    EXPECT_EQ(props.dialogDevice, 1);
    EXPECT_EQ(selected(), 1);

    // The freed position is taken again; a unit chosen for the removed device is not sent to it.
    add({"4", "0B"});
    // The new row goes to the end of the list, while its table position is the freed 2.
    EXPECT_EQ(listed(), QStringList({"1@1", "9@3", "4@2"}));
    EXPECT_EQ(props.dialogDevice, 2);
    // Position 2's pending unit is cleared, so device 4 does not get the unit chosen for device 7.
    EXPECT_FALSE(registry.engUnitPending[1]);

    ASSERT_TRUE(props.ok());
    // Lines follow table position, not list order: 1, 4, 9. The last field is commEnabled, so the
    // new device, which starts disabled, writes 0.
    EXPECT_EQ(fileBytes(), "\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n"
                           "\"4\",\"0B\",\"NXF\",1,1,1,0,0\r\n"
                           "\"9\",\"0C\",\"Third\",1,2.5,0,1,1\r\n");
    EXPECT_EQ(registry.deviceCount, 3);
    // The old item at position 2 goes, the new one comes.
    EXPECT_EQ(props.mainListChange(), (MainListChange{{2}, {{"4", 2}}}));
}

TEST_F(DeviceTableEdit, ADeviceAddedAndRemovedAgainLeavesTheMainListAsItWas)
{
    props.open();
    add({"3", "0C"});
    choose(3);
    prompts.answer(PromptButton::Yes);
    props.remove();
    ASSERT_TRUE(props.ok());
    // Position 3 is listed among the removals even though the main list never held it, and nothing
    // is added.
    EXPECT_EQ(props.mainListChange(), (MainListChange{{3}, {}}));
    EXPECT_EQ(fileBytes(), kTwoDevices);
    EXPECT_EQ(registry.deviceCount, 2);
}

TEST_F(DeviceTableEdit, SixtyFourDevicesAreTheMost)
{
    QByteArray lines;
    // Positions 1 to 63 are taken with addresses 01 to 3f (two lower-case hex digits), so number
    // 64 and address FF are free.
    for (int n = 1; n <= 63; ++n)
        lines +=
            QStringLiteral("\"%1\",\"%2\",\"NXF\",1,1,1,0,1\r\n").arg(n).arg(n, 2, 16, QLatin1Char('0')).toLatin1();
    writeSetup(lines);
    props.open();
    add({"64", "FF"});
    EXPECT_EQ(props.dialogCount, 64);
    EXPECT_EQ(props.dialogDevice, 64);
    const std::size_t questions = prompts.asked.size();
    // With 64 devices in the dialog, a further Add only shows the limit message.
    props.add();
    EXPECT_EQ(told(), QStringList{"There are 64 units in the System!"});
    EXPECT_EQ(prompts.asked.size(), questions + 1); // the message only: nothing asked
    ASSERT_TRUE(props.ok());
    // 64 CRLF-ended lines, one per device.
    EXPECT_EQ(fileBytes().count("\r\n"), 64);
}

TEST_F(DeviceTableEdit, CancelRestoresTheTableFromTheFileAndKeepsTheFile)
{
    props.open();
    choose(2);
    // Name, address and status edits, a removal and an Add all change only the in-memory table.
    props.textEdited(ui::device_properties::name, "Renamed");
    props.textEdited(ui::device_properties::address, "1D");
    props.optionChosen(ui::device_properties::deviceStatusOptions, 1);
    prompts.answer(PromptButton::Yes);
    props.remove();
    add({"3", "0C"});
    // The removal and the Add cancel out in the count: 2 - 1 + 1.
    EXPECT_EQ(props.dialogCount, 2);

    // Cancel rereads setup.dat. Device 2 comes back with its old fields, and position 3, filled by
    // the Add, is free again.
    ASSERT_TRUE(props.cancel());
    EXPECT_EQ(fileBytes(), kTwoDevices);
    EXPECT_EQ(registry.deviceCount, 2);
    EXPECT_EQ(registry.entry(2).name, "Line B");
    EXPECT_EQ(registry.entry(2).address, "0B");
    EXPECT_EQ(registry.entry(2).commEnabled, 1);
    EXPECT_TRUE(registry.entry(3).isFree());
}

TEST_F(DeviceTableEdit, OkSavesTheEditsAndAFileThatCannotBeWrittenKeepsTheDialogOpen)
{
    props.open();
    choose(2);
    // A comma is allowed in a name, because the name is written between quotes.
    props.textEdited(ui::device_properties::name, "Line, B2");
    props.optionChosen(ui::device_properties::deviceStatusOptions, 1);
    // A second logic on the same views, pointed at a directory that does not exist, so its save
    // fails.
    DeviceProperties unwritable(runner, mainView, dialogView, QDir(dir.path()).filePath("missing/dir"));
    unwritable.open();
    prompts.answer(PromptButton::Overwrite); // there is no file there to overwrite
    // The failed save returns false, which keeps the dialog open. Two messages are told, the last
    // with an exclamation icon, and the real file is untouched.
    EXPECT_FALSE(unwritable.ok());
    ASSERT_EQ(told().size(), 2);
    EXPECT_EQ(prompts.asked.back().icon, PromptIcon::Exclamation);
    EXPECT_EQ(fileBytes(), kTwoDevices);

    ASSERT_TRUE(props.ok());
    EXPECT_EQ(fileBytes(), "\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"7\",\"0B\",\"Line, B2\",1,1,1,0,0\r\n");
    // Only a name and a status changed, so the main list needs no change.
    EXPECT_EQ(props.mainListChange(), MainListChange{});
    EXPECT_TRUE(sent().isEmpty()); // OK itself sends nothing
}

TEST_F(DeviceTableEdit, NamesThatTheFileCannotHoldAreRefusedAtOnce)
{
    props.open();
    props.textEdited(ui::device_properties::name, "Line A");
    // A double quote, tab or carriage return is refused on the edit itself. The box and the entry
    // both keep the last accepted name.
    for (const QString& bad : {QString("Line \"A\""), QString("Line\tA"), QString("Line\rA")}) {
        props.textEdited(ui::device_properties::name, bad);
        ASSERT_EQ(told().size(), 1) << bad.toStdString();
        EXPECT_EQ(dialogView.text(ui::device_properties::name), "Line A");
        EXPECT_EQ(registry.entry(1).name, "Line A");
    }
    // Only the first refusal's text is checked here.
    EXPECT_EQ(prompts.asked.front().text, "The name must not contain a double quote (\").");
}

TEST_F(DeviceTableEdit, AddressTypedIntoTheBoxIsStoredOnlyWhenItIsAFreeValidAddress)
{
    props.open();
    struct Case {
        const char* typed;
        QStringList messages;
        const char* stored;
        const char* shown;
    };
    // Typed in turn into device 1's address box. stored is the entry's address afterwards and
    // shown is the box's text. One or three characters are neither checked nor stored, while a
    // refused two-character entry puts the box back to the stored address.
    const Case cases[] = {
        {"0", {}, "0A", "0"},                                    // still typing
        {"0A", {kDuplicateAddress, kTwoCharacters}, "0A", "0A"}, // its own address
        {"0b", {kDuplicateAddress, kTwoCharacters}, "0A", "0A"}, // another's, in another case
        {"0G", {kNotHex}, "0A", "0A"},
        {"0\"", {kNotHex}, "0A", "0A"},
        {"00", {kGlobal}, "0A", "0A"},
        {"1e", {}, "1e", "1e"},
        {"1e5", {}, "1e", "1e5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        props.textEdited(ui::device_properties::address, c.typed);
        EXPECT_EQ(told(), c.messages);
        EXPECT_EQ(registry.entry(1).address, c.stored);
        EXPECT_EQ(dialogView.text(ui::device_properties::address), c.shown);
    }
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(DeviceTableEdit, UnitAndGasTableAreMarkedOnlyWhenTheyDifferAndShowAsChosen)
{
    props.open();
    // Choosing what the device already has marks nothing pending.
    props.listChosen(ui::device_properties::engineeringUnitList, 1); // the unit it has
    props.listChosen(ui::device_properties::gasTableList, 0);
    EXPECT_FALSE(registry.engUnitPending[0]);
    EXPECT_FALSE(registry.gasTablePending[0]);
    props.listChosen(ui::device_properties::engineeringUnitList, 3);
    props.listChosen(ui::device_properties::gasTableList, 4);
    EXPECT_TRUE(registry.engUnitPending[0]);
    // The choices go to the pending fields, while engUnit keeps the device's 1.
    EXPECT_EQ(registry.state(1).pendingEngUnit, 3);
    EXPECT_TRUE(registry.gasTablePending[0]);
    EXPECT_EQ(registry.state(1).pendingGasTable, 4);
    EXPECT_EQ(registry.state(1).engUnit, 1);

    choose(2);
    EXPECT_EQ(dialogView.currentIndex(ui::device_properties::engineeringUnitList), 1);
    choose(1);
    // Coming back to device 1 shows the pending choices, not the stored unit.
    EXPECT_EQ(dialogView.currentIndex(ui::device_properties::engineeringUnitList), 3);
    EXPECT_EQ(dialogView.currentIndex(ui::device_properties::gasTableList), 4);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(DeviceTableEdit, WarmUpDelayTakesOnlyADeviceEnabledForCommunication)
{
    props.open();
    // Device 1 starts enabled, so warm-up option 0 is taken and stores delay 1.
    props.optionChosen(ui::device_properties::warmUpOptions, 0);
    EXPECT_EQ(registry.state(1).warmUpDelay, 1);
    // After status option 1 disables the device, warm-up option 1 is refused. The delay stays 1
    // and the options go back to option 0.
    props.optionChosen(ui::device_properties::deviceStatusOptions, 1);
    props.optionChosen(ui::device_properties::warmUpOptions, 1);
    EXPECT_EQ(registry.state(1).warmUpDelay, 1);
    EXPECT_TRUE(dialogView.isChecked(ui::device_properties::warmUpOptions[0]));
    EXPECT_FALSE(dialogView.isChecked(ui::device_properties::warmUpOptions[1]));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(DeviceTableEdit, AnEmptyTableShowsNoDeviceToEditUntilOneIsAdded)
{
    // An empty setup.dat: the table holds no devices.
    writeSetup("");
    props.open();
    EXPECT_TRUE(props.deviceList().empty());
    EXPECT_FALSE(dialogView.isEnabled(ui::device_properties::generalPage));
    // With no device selected, edits and switches change no entry and send nothing.
    props.textEdited(ui::device_properties::name, "Ghost");
    EXPECT_EQ(registry.entry(1).name, "");
    props.optionChosen(ui::device_properties::flowAlarmOptions, 0);
    EXPECT_TRUE(sent().isEmpty());

    add({"1", "0A"});
    EXPECT_TRUE(dialogView.isEnabled(ui::device_properties::generalPage));
    // Status option 0 enables the new device, so its line ends in 1.
    props.optionChosen(ui::device_properties::deviceStatusOptions, 0);
    ASSERT_TRUE(props.ok());
    EXPECT_EQ(fileBytes(), "\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n");
    // Nothing removed and one item added at position 1.
    EXPECT_EQ(props.mainListChange(), (MainListChange{{}, {{"1", 1}}}));
}

// Two copies of the program on one setup.dat: each holds the table it read, and an OK must not
// silently put back what the other one saved meanwhile.
TEST_F(DeviceTableEdit, OkAsksBeforeOverwritingWhatAnotherCopySaved)
{
    // What the other copy leaves on disk: device 7 renamed Theirs and a third device 9.
    const QByteArray theirs = "\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"7\",\"0B\",\"Theirs\",1,1,1,0,1\r\n"
                              "\"9\",\"0C\",\"NXF\",1,1,1,0,0\r\n";
    const QByteArray ours = "\"1\",\"0A\",\"Ours\",1,1,1,0,1\r\n\"7\",\"0B\",\"Line B\",1,1,1,0,1\r\n";
    struct Case {
        const char* what;
        PromptButton answer;
        bool closes;
        QByteArray file;
        QString firstName;
    } cases[] = {
        {"cancel: back to the dialog", PromptButton::Cancel, false, theirs, "Ours"},
        {"overwrite", PromptButton::Overwrite, true, ours, "Ours"},
        {"reload", PromptButton::Reload, true, theirs, "NXF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from the two-device file. told() is called to drop messages left from
        // the round before.
        writeSetup(kTwoDevices);
        told();
        // A second registry plays the other copy. It loads and saves after this copy's table was
        // read or last saved, so this copy's OK finds the file changed.
        DeviceRegistry otherCopy;
        loadDeviceTable(otherCopy, dir.path());
        otherCopy.entry(2).name = "Theirs";
        otherCopy.entry(3) = DeviceEntry::newDevice("9", "0C");
        ASSERT_TRUE(saveDeviceTable(otherCopy, 3, dir.path()).ok);

        props.open();
        props.textEdited(ui::device_properties::name, "Ours");
        // A pending unit choice, which Reload must drop.
        props.listChosen(ui::device_properties::engineeringUnitList, 3);
        prompts.answer(c.answer);
        // Cancel returns false and keeps the dialog open, Overwrite writes ours, and Reload takes
        // theirs; the last two close.
        EXPECT_EQ(props.ok(), c.closes);
        const QStringList asked = told();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], "setup.dat was changed by another program since it was read. Reload it (your changes "
                            "in this dialog are lost) or overwrite it with this table?");
        EXPECT_EQ(prompts.asked.back().buttons, PromptButtons::ReloadOverwriteCancel);
        EXPECT_EQ(fileBytes(), c.file);
        EXPECT_EQ(registry.entry(1).name, c.firstName);
        if (c.answer == PromptButton::Reload) {
            EXPECT_EQ(registry.deviceCount, 3);
            EXPECT_EQ(registry.entry(2).name, "Theirs");
            // After Reload every device read from the file is added to the main list. The third
            // member is true here and stays at its default in the other changes shown.
            EXPECT_EQ(props.mainListChange(), (MainListChange{{}, {{"1", 1}, {"7", 2}, {"9", 3}}, true}));
            EXPECT_FALSE(registry.engUnitPending[0]);
        }
        // What this copy now holds is what is on disk: the next OK saves without asking.
        if (c.closes) {
            props.open();
            EXPECT_TRUE(props.ok());
            EXPECT_TRUE(told().empty());
        }
    }
}

} // namespace
