// Tools > EEPROM > Import in the real window over a pty to nxf-sim: an import that wrote, even one
// stopped part-way, has the instrument's settings read back into the information panel; an
// instrument with its back door closed refuses the writes from location 2 on, and the message
// says so and how to open it.
#include "controls/eeprom_controls.h"
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "e2e/window_fixture.h"
#include "tools/eeprom/eeprom_dialogs.h"
#include "tools/eeprom/eeprom_table.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace nxf;
using namespace nxf::test;

namespace {

class EepromImportE2E : public WindowFixture {
public:
    explicit EepromImportE2E(const QStringList& simArgs) : WindowFixture(simArgs, false) {}

    // A table file for 0A: its serial number, a meter, 9600 baud and the engineering unit mL/min
    // (code 3) in locations 1-5; the rest is never reached.
    QString tableFile()
    {
        EepromTable table;
        for (int location : EepromTable::exportedLocations())
            table.setReply(location, QStringLiteral("0"));
        table.setReply(1, "NXF23010");
        table.setReply(4, "9600");
        table.setReply(5, "3");
        const QString path = dir.filePath("unit.epr");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(table.fileBytes());
        return path;
    }

    // Runs the import from the menu: Yes to its question, the file opened, Up Load pressed, and
    // Cancel pressed once `cancelAfter` locations are written. The commands sent from Up Load on.
    QStringList import(std::optional<int> cancelAfter = std::nullopt)
    {
        QStringList sent;
        bool uploading = false;
        QObject::connect(&window->linkStatus(), &LinkStatus::transmittedChanged, [&](const QString& t) {
            if (uploading)
                sent << t;
        });
        prompts.answer(PromptButton::Yes);
        prompts.answerFile(tableFile());
        bool driven = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = window->findChild<EepromImportDialog*>();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->isVisible());
            dialog->findChild<QPushButton*>(ui::eeprom::openFile)->click();
            auto* bar = dialog->findChild<QProgressBar*>(ui::eeprom::importProgress);
            EXPECT_EQ(bar->maximum(), 105);
            QObject::connect(bar, &QProgressBar::valueChanged, [=](int written) {
                if (written == cancelAfter)
                    dialog->findChild<QPushButton*>(ui::eeprom::importCancel)->click();
            });
            uploading = true;
            dialog->findChild<QPushButton*>(ui::eeprom::upload)->click();
            driven = true;
        });
        child<QAction>(ui::main_menu::eepromImport)->trigger();
        EXPECT_TRUE(driven);
        EXPECT_EQ(window->findChild<EepromImportDialog*>(), nullptr); // closed and gone
        return sent;
    }
};

class ClosedBackDoor : public ::testing::Test, public EepromImportE2E {
public:
    ClosedBackDoor() : EepromImportE2E({"--rs485", "0A,0B", "--no-noise"}) {}
};

class OpenBackDoor : public ::testing::Test, public EepromImportE2E {
public:
    OpenBackDoor() : EepromImportE2E({"--rs485", "0A,0B", "--no-noise", "--back-door-open"}) {}
};

// The read-back of a synchronisation of 0A.
const QStringList kReadBack{"!0A,tr",  "!0A,e",     "!0A,u,s",   "!0A,g,s",  "!0A,FC,S", "!0A,K,S", "!0A,T,S",
                            "!0A,A,S", "!0A,r,1,s", "!0A,r,2,s", "!0A,TA,S", "!0A,PA,S", "!0A,t,r"};

TEST_F(OpenBackDoor, AnImportStoppedPartWayIsReadBackIntoTheInformationPanel)
{
    REQUIRE_SIM(*this);
    window->startUp();
    EXPECT_EQ(panel(ui::info_panel::engineeringUnit), "Engineering Unit  :   L/min STD");
    const QStringList sent = import(4); // 1, 2, 4 and 5 written, then Cancel
    EXPECT_TRUE(prompts.messages().last().startsWith("EEPROM Table Writing is stopped!"))
        << prompts.messages().last().toStdString();
    EXPECT_EQ(panel(ui::info_panel::engineeringUnit), "Engineering Unit  :   mL/min STD");
    EXPECT_TRUE(sent.contains("!0A,MW,5,3" + QString(29, ' ')));
    EXPECT_FALSE(sent.join('|').contains("MW,6,"));
    ASSERT_GE(sent.size(), kReadBack.size());
    EXPECT_EQ(sent.mid(sent.size() - kReadBack.size()), kReadBack);
}

TEST_F(ClosedBackDoor, TheRefusedWriteSaysTheBackDoorIsClosedAndWhatWasWrittenIsReadBack)
{
    REQUIRE_SIM(*this);
    window->startUp();
    const QStringList sent = import();
    EXPECT_EQ(prompts.messages().last(),
              "Communication Error! EEPROM Table Writing is terminated!\rCheck connection and try again!   [Error#4]"
              "\rThe instrument refused the write because its back door is closed: open it with "
              "Query > Back Door... > Open (\"iq,4615,6\"), then try again."
              "\r\rStopped at: the write of location 2.\rAlready written (kept by the instrument): location 1.");
    EXPECT_EQ(sent.mid(0, 3),
              (QStringList{"!0A,mr,1", "!0A,MW,1,NXF23010" + QString(22, ' '), "!0A,MW,2,0" + QString(29, ' ')}));
    EXPECT_EQ(sent.mid(3), kReadBack);
}

} // namespace
