/*
 * Tests bindViewState, which joins a ViewState to the widgets under a root by object name. Each
 * set call on the state shows up at once on the matching label, group box title, window title,
 * menu, action, radio button, line edit, combo box, text edit or bar, and the state reads back
 * what it was given. A name with no widget is recorded in missedNames and counted in missCount.
 * The tests also check that markUnavailable keeps a control disabled, and that drawTextPerFrame
 * holds a label's text back for one frame, drawn by a timer or by flushPendingFrame.
 */
#include "common/event_wait.h"
#include "common/view_state.h"
#include "controls/device_properties_controls.h"
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/port_properties_controls.h"
#include "controls/zero_adjust_controls.h"
#include "widgets/view_binder.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace nxf;

TEST(ViewBinder, NamesReachLabelsFramesMenusAndTheWindow)
{
    QMainWindow window;
    // The root's own name is bound too, so setText on it sets the window title.
    window.setObjectName(ui::main_window::window);
    auto* frame = new QGroupBox("Info", &window);
    frame->setObjectName(ui::info_panel::window);
    auto* label = new QLabel(frame);
    label->setObjectName(ui::info_panel::gasTable);
    QMenu* menu = window.menuBar()->addMenu("&Options");
    menu->setObjectName(ui::main_menu::optionsMenu);
    QAction* item = menu->addAction("Temp");
    item->setObjectName(ui::main_menu::tempAlarmMenu);
    item->setCheckable(true);
    auto* option = new QRadioButton(&window);
    option->setObjectName(ui::port_properties::echoOptions[1]);

    ViewState state;
    ViewBinding* binding = bindViewState(state, &window);
    state.setText(ui::info_panel::gasTable, "Gas Table (1-10)  :   4 Argon");
    state.setText(ui::info_panel::window, "Info now");
    state.setText(ui::main_window::window, "I/O Terminal");
    state.setEnabled(ui::main_menu::tempAlarmMenu, false);
    state.setEnabled(ui::main_menu::optionsMenu, false);
    state.setChecked(ui::main_menu::tempAlarmMenu, true);
    state.setChecked(ui::port_properties::echoOptions[1], true);
    state.setVisible(ui::info_panel::window, false);
    // A Control built from a plain string that no widget carries.
    const Control noSuchControl{"noSuchControl"};
    // First miss; the setEnabled further down is the second one for the same name.
    state.setText(noSuchControl, "ignored");

    EXPECT_EQ(label->text(), "Gas Table (1-10)  :   4 Argon");
    EXPECT_EQ(frame->title(), "Info now");
    EXPECT_EQ(window.windowTitle(), "I/O Terminal");
    EXPECT_FALSE(item->isEnabled());
    // Disabling a menu's name disables its menuAction, which greys out the entry in the menu bar.
    EXPECT_FALSE(menu->menuAction()->isEnabled());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(option->isChecked());
    // isHidden rather than isVisible: the window is never shown, so isVisible would be false
    // either way.
    EXPECT_TRUE(frame->isHidden());
    EXPECT_EQ(state.text(ui::info_panel::gasTable), "Gas Table (1-10)  :   4 Argon");
    EXPECT_FALSE(state.isEnabled(ui::main_menu::tempAlarmMenu));
    // A name without a control is counted, never silently dropped.
    state.setEnabled(noSuchControl, true);
    EXPECT_EQ(binding->missedNames(), QStringList{"noSuchControl"});
    // The name is listed once, while the count covers both calls, setText and setEnabled.
    EXPECT_EQ(binding->missCount(), 2);
}

TEST(ViewBinder, UnavailableControlStaysDisabledThroughAnyRestore)
{
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu("&Auto");
    QAction* item = menu->addAction("Single");
    item->setObjectName(ui::main_menu::monitorSingle);
    ViewState state;
    bindViewState(state, &window);

    // Once marked unavailable, isEnabled already reads false, before any setEnabled call.
    state.markUnavailable(ui::main_menu::monitorSingle);
    const bool before = state.isEnabled(ui::main_menu::monitorSingle); // as a lock records it
    state.setEnabled(ui::main_menu::monitorSingle, false);
    // A later true must not bring the control back, in the state or on the action.
    state.setEnabled(ui::main_menu::monitorSingle, true); // a careless restore
    EXPECT_FALSE(before);
    EXPECT_FALSE(state.isEnabled(ui::main_menu::monitorSingle));
    EXPECT_FALSE(item->isEnabled());
}

TEST(ViewBinder, TextBoxesAndListsFollowTheStateWithoutDisturbingTheUser)
{
    QWidget dialog;
    auto* box = new QLineEdit(&dialog);
    box->setObjectName(ui::device_properties::name);
    auto* list = new QComboBox(&dialog);
    list->setObjectName(ui::device_properties::engineeringUnitList);
    list->addItems({"%F.S. ", "L/min ", "L/h   "});
    ViewState state;
    ViewBinding* binding = bindViewState(state, &dialog);
    int edits = 0;
    // textEdited is the signal for user typing; it stays at zero as long as the binder fills the
    // box without simulating input.
    QObject::connect(box, &QLineEdit::textEdited, [&] { ++edits; });

    state.setText(ui::device_properties::name, "Line A");
    state.setCurrentIndex(ui::device_properties::engineeringUnitList, 2);
    EXPECT_EQ(box->text(), "Line A");
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_EQ(state.currentIndex(ui::device_properties::engineeringUnitList), 2);
    EXPECT_EQ(edits, 0); // filling a box is no user edit

    // The text the user is typing comes back unchanged: the cursor stays where it is.
    box->setCursorPosition(2);
    // QLineEdit::setText moves the cursor to the end, so a cursor still at 2 shows that an equal
    // text is skipped.
    state.setText(ui::device_properties::name, "Line A");
    EXPECT_EQ(box->cursorPosition(), 2);
    // An index of -1 clears the combo box's selection, and it must be passed through unchanged.
    state.setCurrentIndex(ui::device_properties::engineeringUnitList, -1);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_TRUE(binding->missedNames().isEmpty());
}

TEST(ViewBinder, TextBoxesTakeTextsAndBarsTakeValues)
{
    QWidget dialog;
    dialog.setObjectName(ui::zero_adjust::window);
    // Controls made from plain strings, so the test names its own widgets.
    const Control box{"box"}, tableBox{"table"}, progressBar{"bar"}, scrollBar{"scroll"};
    auto* boxWidget = new QLineEdit(&dialog);
    boxWidget->setObjectName(box);
    auto* table = new QPlainTextEdit(&dialog);
    table->setObjectName(tableBox);
    auto* bar = new QProgressBar(&dialog);
    bar->setObjectName(progressBar);
    // The ranges hold the values set below; a value outside them would be clamped by the widget.
    bar->setRange(0, 106);
    auto* scroll = new QScrollBar(&dialog);
    scroll->setObjectName(scrollBar);
    scroll->setRange(0, 4095);

    ViewState state;
    ViewBinding* binding = bindViewState(state, &dialog);
    state.setText(box, "2047");
    state.setText(tableBox, "[Gas Independent Variables]\n\n0            0A");
    state.setValue(progressBar, 12);
    state.setValue(scrollBar, 2047);

    EXPECT_EQ(boxWidget->text(), "2047");
    EXPECT_EQ(table->toPlainText(), "[Gas Independent Variables]\n\n0            0A");
    EXPECT_EQ(bar->value(), 12);
    EXPECT_EQ(scroll->value(), 2047);
    EXPECT_EQ(state.value(scrollBar), 2047);
    EXPECT_TRUE(binding->missedNames().isEmpty());
}

namespace {

// Counts the paints of a widget: a label's text shows only through them.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The bool adds one for each paint event and zero for anything else.
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

TEST(ViewBinder, BusyTextsAreDrawnOncePerFrameEndingOnTheLatest)
{
    QWidget window;
    const Control reading{"reading"}, caption{"caption"};
    auto* readingLabel = new QLabel(&window);
    readingLabel->setObjectName(reading);
    readingLabel->setMinimumWidth(100);
    auto* captionLabel = new QLabel(&window);
    captionLabel->setObjectName(caption);
    captionLabel->move(0, 40);
    ViewState state;
    ViewBinding* binding = bindViewState(state, &window);
    // Only the reading is deferred; the caption stays immediate, as checked below.
    binding->drawTextPerFrame(reading);
    window.show();
    // The pause lets the first paints after show pass, so the counter sees only paints caused by
    // the test.
    pauseEvents(50);
    PaintCount count;
    readingLabel->installEventFilter(&count);

    // Twenty texts in a row; only the last one should reach the widget.
    for (int i = 0; i < 20; ++i)
        state.setText(reading, QString::number(i));
    state.setText(caption, "at once");
    EXPECT_EQ(readingLabel->text(), ""); // waits for the frame
    EXPECT_EQ(captionLabel->text(), "at once");
    EXPECT_EQ(state.text(reading), "19"); // the logic's state is never late
    EXPECT_TRUE(binding->framePending());

    // The frame draws the newest text once, then the timer stops.
    EXPECT_TRUE(waitUntil(
        binding, &ViewBinding::frameDrawn, [&] { return !binding->framePending(); }, 2000));
    // A pause after the frame so that the paint it causes arrives before counting.
    pauseEvents(50);
    EXPECT_EQ(readingLabel->text(), "19");
    // A single paint for twenty setText calls.
    EXPECT_EQ(count.paints, 1);

    // The same text again is no change: nothing is laid out or painted.
    state.setText(reading, "19");
    // Flushing with the text already shown draws nothing, so the count stays at one.
    binding->flushPendingFrame();
    pauseEvents(50);
    EXPECT_EQ(count.paints, 1);

    // A reader that cannot wait draws the frame itself; line breaks are the label's own.
    state.setText(reading, "20\r21");
    binding->flushPendingFrame();
    // The label receives a line feed where the state was given a carriage return.
    EXPECT_EQ(readingLabel->text(), "20\n21");
    // A flush clears the pending frame without waiting for the timer.
    EXPECT_FALSE(binding->framePending());
    EXPECT_TRUE(binding->missedNames().isEmpty());
}
