// The EEPROM and gas table dialogs: every name the logic uses reaches a control, and a dialog
// closed while its procedure runs stops the procedure between two writes before it goes.
#include "tool_fixture.h"

#include "controls/eeprom_controls.h"
#include "controls/gas_table_controls.h"
#include "tools/eeprom/eeprom_dialogs.h"
#include "tools/gas_table/gas_table_dialog.h"
#include "widgets/view_binder.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace nxf;
using namespace nxf::test;

namespace {

class EepromDialogs : public ::testing::Test, protected ToolLine {
protected:
    // The ToolLine is built with backDoorOpen(), which the import's memory writes rely on.
    EepromDialogs() : ToolLine("EEPROM import", backDoorOpen()) {}

    // Works like a findChild lookup by Control. A miss fails with the Control printed and returns
    // nullptr.
    template <typename T> T* get(QWidget& dialog, const Control& name)
    {
        T* w = dialog.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST_F(EepromDialogs, ExportShowsTheTableAndEnablesSaveOnceRead)
{
    EepromExport logic(session);
    EepromExportDialog dialog(logic, session);
    dialog.show();
    // Save stays disabled until load has read the whole table.
    EXPECT_FALSE(get<QPushButton>(dialog, ui::eeprom::exportSave)->isEnabled());
    dialog.runProcedure([&] { logic.load(); });
    EXPECT_EQ(dialog.windowTitle(), "Export  EEPROM to File");
    EXPECT_TRUE(get<QPushButton>(dialog, ui::eeprom::exportSave)->isEnabled());
    const QString table = get<QPlainTextEdit>(dialog, ui::eeprom::exportTable)->toPlainText();
    // The display starts with a section heading and a blank line, followed by one row per
    // location, beginning with location 0 and its value 0A.
    EXPECT_TRUE(table.startsWith("[Gas Independent Variables]\n\n0            0A"));
    EXPECT_TRUE(table.contains("\n[Gas Dependent Variables]\n\n100          Nitrogen"));
    EXPECT_TRUE(get<QPlainTextEdit>(dialog, ui::eeprom::exportTable)->isReadOnly());
    EXPECT_TRUE(dialog.binding()->missedNames().isEmpty()) << dialog.binding()->missedNames().join(',').toStdString();
}

TEST_F(EepromDialogs, ImportOpensComparesAndClosingDuringUploadStopsBetweenWrites)
{
    QByteArray bytes;
    {
        EepromExport exporter(session);
        ASSERT_TRUE(exporter.load());
        // The bytes are the simulated instrument's own export, so comparing them against it must
        // find no change.
        bytes = exporter.table().fileBytes();
    }
    const QString path = dir.filePath("t.epr");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    EepromImport logic(session);
    EepromImportDialog dialog(logic, session);
    dialog.show();
    // Until a file is opened, the table and the progress bar are hidden and Upload and Compare are
    // disabled.
    EXPECT_TRUE(get<QPlainTextEdit>(dialog, ui::eeprom::importTable)->isHidden());
    EXPECT_TRUE(get<QProgressBar>(dialog, ui::eeprom::importProgress)->isHidden());
    EXPECT_FALSE(get<QPushButton>(dialog, ui::eeprom::upload)->isEnabled());
    EXPECT_FALSE(get<QPushButton>(dialog, ui::eeprom::compare)->isEnabled());

    // The scripted file answer is queued first because Open asks for a path while the click is
    // handled.
    prompts.answerFile(path);
    get<QPushButton>(dialog, ui::eeprom::openFile)->click();
    EXPECT_FALSE(get<QPlainTextEdit>(dialog, ui::eeprom::importTable)->isHidden());
    EXPECT_TRUE(dialog.windowTitle().startsWith("Import EEPROM ..."));
    get<QPushButton>(dialog, ui::eeprom::compare)->click();
    EXPECT_FALSE(dialog.findChild<QWidget*>(ui::eeprom::changesFrame)->isHidden());
    EXPECT_TRUE(get<QPlainTextEdit>(dialog, ui::eeprom::changes)->toPlainText().startsWith("No location would change"));

    // trace is cleared so that writes() counts only the upload's writes.
    trace.clear();
    // With dialog as the context, the connection ends with the dialog. Closing at the pause after
    // the third write must stop the upload before a fourth.
    QObject::connect(&session, &ToolSession::paused, &dialog, [&] {
        if (writes().size() == 3)
            dialog.close();
    });
    get<QPushButton>(dialog, ui::eeprom::upload)->click();
    // Exactly 3 writes means the close took effect at the next point between two writes.
    EXPECT_EQ(writes().size(), 3);
    EXPECT_TRUE(prompts.messages().last().startsWith("EEPROM Table Writing is stopped!"));
    pauseEvents(0); // the dialog closes once the procedure has returned
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_TRUE(dialog.binding()->missedNames().isEmpty()) << dialog.binding()->missedNames().join(',').toStdString();
}

TEST_F(EepromDialogs, ImportStaysOnItsScreenAsItGrows)
{
    EepromExport exporter(session);
    ASSERT_TRUE(exporter.load());
    const QString path = dir.filePath("t.epr");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(exporter.table().fileBytes());
    f.close();

    EepromImport logic(session);
    EepromImportDialog dialog(logic, session);
    dialog.show();
    // Pending events run first so that frameGeometry includes the window frame before the move.
    pauseEvents(0);
    // Still small (no table yet), in the bottom right corner of the screen.
    const QRect screen = dialog.screen()->availableGeometry();
    // QRect::right is left plus width minus 1, hence the +1. With a screen from 0 to 1919 and a
    // 500-pixel frame, x is 1420 and the frame ends at 1919.
    dialog.move(screen.right() + 1 - dialog.frameGeometry().width(),
                screen.bottom() + 1 - dialog.frameGeometry().height());
    prompts.answerFile(path);
    get<QPushButton>(dialog, ui::eeprom::openFile)->click();
    get<QPushButton>(dialog, ui::eeprom::compare)->click();
    // Events run here so the dialog can grow to fit the opened table and the changes list.
    pauseEvents(20);
    // The grown frame must lie wholly inside the available area, so the dialog had to move up or
    // left as it grew.
    EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << dialog.frameGeometry().y() << "+" << dialog.height();
    EXPECT_GT(dialog.height(), 400); // it grew
}

// Built without backDoorOpen(); the gas table save is expected to write anyway.
class GasTableDialogTest : public ::testing::Test, protected ToolLine {};

TEST_F(GasTableDialogTest, FieldsShowWhatWasReadAndEditsGoToTheWrite)
{
    GasTableEditor editor(session);
    GasTableDialog dialog(editor, session);
    dialog.show();
    dialog.runProcedure([&] { editor.load(); });
    EXPECT_EQ(dialog.windowTitle(), "Edit Gas Table #1   [1-10]");
    // The field at index 10 holds the value that the save writes to location 109.
    auto* due = dialog.findChild<QLineEdit*>(ui::gas_table::fields[10]);
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->text(), "01/15/2026");
    EXPECT_TRUE(dialog.findChild<QProgressBar*>(ui::gas_table::saveProgress)->isHidden());
    // Focus plus selectAll makes the typed keys replace the date instead of inserting into it.
    due->setFocus();
    due->selectAll();
    QTest::keyClicks(due, "02/01/2027");
    // Cleared so that writes().last() is the save's own write.
    trace.clear();
    dialog.findChild<QPushButton*>(ui::gas_table::save)->click();
    EXPECT_EQ(writes().last(), "MW,109,02/01/2027");
    // The dialog hides only after events run, once a successful save has returned.
    pauseEvents(0);
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_TRUE(dialog.binding()->missedNames().isEmpty()) << dialog.binding()->missedNames().join(',').toStdString();
}

} // namespace
