#include "widgets/view_binder.h"
#include "common/view_state.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QMainWindow>
#include <QMenuBar>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace nxf;

TEST(ViewBinder, NamesReachLabelsFramesMenusAndTheWindow)
{
    QMainWindow window;
    window.setObjectName("frmTerminal");
    auto* frame = new QGroupBox("Info", &window);
    frame->setObjectName("FrmInfo");
    auto* label = new QLabel(frame);
    label->setObjectName("lblGas");
    QMenu* menu = window.menuBar()->addMenu("&Options");
    menu->setObjectName("mnuOptions");
    QAction* item = menu->addAction("Temp");
    item->setObjectName("mnuOptTAlarm");
    item->setCheckable(true);
    auto* option = new QRadioButton(&window);
    option->setObjectName("optEcho");

    ViewState state;
    ViewBinding* binding = bindViewState(state, &window);
    state.setText("lblGas", "Gas Table (1-10)  :   4 Argon");
    state.setText("FrmInfo", "Info now");
    state.setText("frmTerminal", "I/O Terminal");
    state.setEnabled("mnuOptTAlarm", false);
    state.setEnabled("mnuOptions", false);
    state.setChecked("mnuOptTAlarm", true);
    state.setChecked("optEcho", true);
    state.setVisible("FrmInfo", false);
    state.setText("noSuchControl", "ignored");

    EXPECT_EQ(label->text(), "Gas Table (1-10)  :   4 Argon");
    EXPECT_EQ(frame->title(), "Info now");
    EXPECT_EQ(window.windowTitle(), "I/O Terminal");
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(menu->menuAction()->isEnabled());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(option->isChecked());
    EXPECT_TRUE(frame->isHidden());
    EXPECT_EQ(state.text("lblGas"), "Gas Table (1-10)  :   4 Argon");
    EXPECT_FALSE(state.isEnabled("mnuOptTAlarm"));
    // A name without a control is counted, never silently dropped.
    state.setEnabled("noSuchControl", true);
    EXPECT_EQ(binding->missedNames(), QStringList{"noSuchControl"});
    EXPECT_EQ(binding->missCount(), 2);
}

TEST(ViewBinder, UnavailableControlStaysDisabledThroughAnyRestore)
{
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu("&Auto");
    QAction* item = menu->addAction("Single");
    item->setObjectName("mnuAutoS");
    ViewState state;
    bindViewState(state, &window);

    state.markUnavailable("mnuAutoS");
    const bool before = state.isEnabled("mnuAutoS"); // as a lock records it
    state.setEnabled("mnuAutoS", false);
    state.setEnabled("mnuAutoS", true); // a careless restore
    EXPECT_FALSE(before);
    EXPECT_FALSE(state.isEnabled("mnuAutoS"));
    EXPECT_FALSE(item->isEnabled());
}

TEST(ViewBinder, TextBoxesAndListsFollowTheStateWithoutDisturbingTheUser)
{
    QWidget dialog;
    auto* box = new QLineEdit(&dialog);
    box->setObjectName("txtName");
    auto* list = new QComboBox(&dialog);
    list->setObjectName("cboEUnit");
    list->addItems({"%F.S. ", "L/min ", "L/h   "});
    ViewState state;
    ViewBinding* binding = bindViewState(state, &dialog);
    int edits = 0;
    QObject::connect(box, &QLineEdit::textEdited, [&] { ++edits; });

    state.setText("txtName", "Line A");
    state.setCurrentIndex("cboEUnit", 2);
    EXPECT_EQ(box->text(), "Line A");
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_EQ(state.currentIndex("cboEUnit"), 2);
    EXPECT_EQ(edits, 0); // filling a box is no user edit

    // The text the user is typing comes back unchanged: the cursor stays where it is.
    box->setCursorPosition(2);
    state.setText("txtName", "Line A");
    EXPECT_EQ(box->cursorPosition(), 2);
    state.setCurrentIndex("cboEUnit", -1);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_TRUE(binding->missedNames().isEmpty());
}

TEST(ViewBinder, TextBoxesTakeTextsAndBarsTakeValues)
{
    QWidget dialog;
    dialog.setObjectName("frmZeroMan");
    auto* box = new QLineEdit(&dialog);
    box->setObjectName("Text1");
    auto* table = new QPlainTextEdit(&dialog);
    table->setObjectName("txtTable");
    auto* bar = new QProgressBar(&dialog);
    bar->setObjectName("ProgBar1");
    bar->setRange(0, 106);
    auto* scroll = new QScrollBar(&dialog);
    scroll->setObjectName("VScroll1");
    scroll->setRange(0, 4095);

    ViewState state;
    ViewBinding* binding = bindViewState(state, &dialog);
    state.setText("Text1", "2047");
    state.setText("txtTable", "[Gas Independent Variables]\n\n0            0A");
    state.setValue("ProgBar1", 12);
    state.setValue("VScroll1", 2047);

    EXPECT_EQ(box->text(), "2047");
    EXPECT_EQ(table->toPlainText(), "[Gas Independent Variables]\n\n0            0A");
    EXPECT_EQ(bar->value(), 12);
    EXPECT_EQ(scroll->value(), 2047);
    EXPECT_EQ(state.value("VScroll1"), 2047);
    EXPECT_TRUE(binding->missedNames().isEmpty());
}
