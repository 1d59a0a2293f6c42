/*
 * Builds the modal Device Properties window out of Qt widgets and hands everything the user does
 * to a DeviceProperties object, which holds the logic. Each control, frame and option button gets
 * the object name of its ui::device_properties control, and bindViewState ties the dialog's
 * ViewState to those widgets once they all exist. The logic object is created before the pages,
 * because the page builders connect their boxes, lists and buttons to it; DeviceProperties::open
 * runs last, after every connection. OK, Cancel, Escape and closing the window close the dialog
 * only when the logic's ok or cancel agrees, and key presses in value boxes pass through
 * DeviceProperties::keyTyped.
 */
#include "properties/device_properties_dialog.h"

#include "controls/device_properties_controls.h"
#include "properties/properties_lists.h"
#include "properties/value_boxes.h"
#include "registry/device_table.h"
#include "registry/unit_codes.h"
#include "widgets/plain_label.h"
#include "widgets/view_binder.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nxf {

namespace {

QGroupBox* makeFrame(QWidget* parent, const QString& title, const Control& name = {})
{
    auto* frame = new QGroupBox(title, parent);
    // A frame takes an object name only when the control's base name is non-empty, so only frames
    // given a control can be found by that name.
    if (*name.baseName())
        frame->setObjectName(name);
    return frame;
}

// The label starts with no text of its own and carries only the control's object name.
QLabel* makeLabel(QWidget* parent, const Control& name) { return plainLabel(parent, {}, name); }

QPushButton* makeButton(QWidget* parent, const Control& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter belongs to the value boxes: no button takes it.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// A field followed by its unit.
QHBoxLayout* withUnit(QWidget* field, QWidget* unit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(unit);
    // The trailing stretch keeps the field and its unit together at the left edge instead of
    // spreading them across the row.
    row->addStretch();
    return row;
}

} // namespace

DevicePropertiesDialog::DevicePropertiesDialog(CommandRunner& runner, ViewState& mainView, QWidget* parent,
                                               const QString& directory)
    : QDialog(parent)
{
    setObjectName(ui::device_properties::window);
    setWindowTitle(QStringLiteral("Device Properties..."));
    setModal(true);
    // The logic must exist before any page is built, since addBox, addList, addOptions and the
    // page buttons connect their signals to logic_; view_ is handed in as its dialog view, and the
    // dialog owns it as parent.
    logic_ = new DeviceProperties(runner, mainView, view_, directory, this);

    auto* top = new QHBoxLayout;
    deviceList_ = new QComboBox(this);
    deviceList_->setObjectName(ui::device_properties::deviceList);
    deviceList_->setMinimumContentsLength(6);
    deviceList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* numberCaption = plainLabel(this, QStringLiteral("Device Number:"));
    numberCaption->setBuddy(deviceList_);
    QLabel* lblDevNum = makeLabel(this, ui::device_properties::deviceNumber);
    QFont bold = lblDevNum->font();
    bold.setBold(true);
    lblDevNum->setFont(bold);
    // Reserves the width of five '0' characters, so the number label keeps its size as the shown
    // value changes.
    lblDevNum->setMinimumWidth(lblDevNum->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    top->addWidget(numberCaption);
    top->addWidget(deviceList_);
    top->addWidget(lblDevNum);
    top->addStretch();
    top->addWidget(plainLabel(this, QStringLiteral("Total in the System:")));
    top->addWidget(makeLabel(this, ui::device_properties::deviceCount));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(ui::device_properties::tabs);
    // Tab indices 0-4 follow this order; the currentChanged connection below adds one, so K
    // Factors at index 4 becomes chooseTab(5), in the 1-5 range of currentTab.
    tabs->addTab(buildGeneralPage(), QStringLiteral("General..."));
    tabs->addTab(buildTotalizerPage(), QStringLiteral("Totalizer..."));
    tabs->addTab(buildAlarmPage(), QStringLiteral("Alarm..."));
    tabs->addTab(buildRelaysPage(), QStringLiteral("Relays..."));
    tabs->addTab(buildKFactorsPage(), QStringLiteral("K Factors..."));

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(tabs, 1);
    auto* buttons = new QVBoxLayout;
    QPushButton* cmdAdd = makeButton(this, ui::device_properties::addDevice, QStringLiteral("&Add..."));
    QPushButton* cmdRemuve = makeButton(this, ui::device_properties::removeDevice, QStringLiteral("&Remove"));
    QPushButton* cmdOK = makeButton(this, ui::device_properties::ok, QStringLiteral("OK"));
    QPushButton* cmdCancel = makeButton(this, ui::device_properties::cancel, QStringLiteral("Cancel"));
    // Moves Add down by the combo box's height plus 8 pixels, roughly to the level of the
    // device-number row.
    buttons->addSpacing(deviceList_->sizeHint().height() + 8);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdRemuve);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // Runs after every widget above and on the pages exists, so each named control is already
    // there when the view is bound.
    binding_ = bindViewState(view_, this);

    // QComboBox::activated fires only on a user's choice, so fillDeviceList setting the index does
    // not call chooseDevice again.
    connect(deviceList_, &QComboBox::activated, logic_, &DeviceProperties::chooseDevice);
    connect(logic_, &DeviceProperties::deviceListChanged, this, &DevicePropertiesDialog::fillDeviceList);
    connect(logic_, &DeviceProperties::deviceListFocusRequested, deviceList_, [this] { deviceList_->setFocus(); });
    connect(tabs, &QTabWidget::currentChanged, logic_, [this](int index) { logic_->chooseTab(index + 1); });
    connect(cmdAdd, &QPushButton::clicked, logic_, &DeviceProperties::add);
    connect(cmdRemuve, &QPushButton::clicked, logic_, &DeviceProperties::remove);
    // When ok() returns false (an unwritable file, or the user going back to the dialog), the
    // dialog stays open with its edits.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (logic_->ok())
            accept();
    });
    // Goes through the reject override, which Escape and closing the window also reach, so a
    // cancel refused while an exchange waits keeps the dialog open.
    connect(cmdCancel, &QPushButton::clicked, this, &DevicePropertiesDialog::reject);

    // Called last, so any deviceListChanged it emits already reaches fillDeviceList and the bound
    // view is in place.
    logic_->open();
}

QWidget* DevicePropertiesDialog::buildGeneralPage()
{
    auto* page = new QWidget;
    page->setObjectName(ui::device_properties::generalPage);
    auto* form = new QFormLayout;
    QLineEdit* name = addBox(page, ui::device_properties::name);
    // Room for about 20 wide characters; kMaxNameLength caps what can be typed.
    name->setMinimumWidth(name->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
    name->setMaxLength(kMaxNameLength);
    form->addRow(plainLabel(nullptr, QStringLiteral("Name:")), name);
    QLineEdit* address = addBox(page, ui::device_properties::address);
    address->setToolTip(QStringLiteral("Must be two hexadecimal characters"));
    address->setMaximumWidth(address->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 5);
    form->addRow(plainLabel(nullptr, QStringLiteral("Address:")), address);
    form->addRow(plainLabel(nullptr, QStringLiteral("Full Scale :")),
                 makeLabel(page, ui::device_properties::fullScale));
    form->addRow(plainLabel(nullptr, QStringLiteral("Temperature / Pressure :")),
                 makeLabel(page, ui::device_properties::tempPressOption));

    // The index of each caption is its option id: 0 Enabled, 1 Disabled, for both the Device
    // Status and Warm Up Delay groups.
    const QStringList enabledDisabled{QStringLiteral("Enabled"), QStringLiteral("Disabled")};
    QGroupBox* status = makeFrame(page, QStringLiteral("&Device Status"));
    addOptions(status, new QVBoxLayout(status), ui::device_properties::deviceStatusOptions, enabledDisabled);
    QGroupBox* conditions = makeFrame(page, QStringLiteral("&Flow Conditions"));
    addOptions(conditions, new QVBoxLayout(conditions), ui::device_properties::flowConditionOptions,
               {QStringLiteral("STD"), QStringLiteral("ACTUAL")});
    QGroupBox* units = makeFrame(page, QStringLiteral("&Engineering Units"));
    (new QVBoxLayout(units))->addWidget(addList(units, ui::device_properties::engineeringUnitList, engUnitListItems()));
    QGroupBox* gas = makeFrame(page, QStringLiteral("&Gas Table"));
    (new QVBoxLayout(gas))->addWidget(addList(gas, ui::device_properties::gasTableList, gasTableListItems()));
    // Unlike the other frames on this page, this one is given a control, so it carries an object
    // name.
    QGroupBox* warmUp = makeFrame(page, QStringLiteral("&Warm Up Delay"), ui::device_properties::warmUpFrame);
    addOptions(warmUp, new QVBoxLayout(warmUp), ui::device_properties::warmUpOptions, enabledDisabled);

    auto* frames = new QGridLayout;
    frames->addWidget(status, 0, 0);
    frames->addWidget(conditions, 0, 1);
    frames->addWidget(units, 1, 0);
    frames->addWidget(gas, 1, 1);
    frames->addWidget(warmUp, 2, 0);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(frames);
    layout->addStretch();
    return page;
}

QWidget* DevicePropertiesDialog::buildTotalizerPage()
{
    auto* page = new QWidget;
    page->setObjectName(ui::device_properties::totalizerPage);
    QGroupBox* mode = makeFrame(page, QStringLiteral("Totalizer"));
    auto* options = new QHBoxLayout;
    addOptions(mode, options, ui::device_properties::totalizerOptions,
               {QStringLiteral("Enabled"), QStringLiteral("Disabled")});
    options->addStretch();
    auto* form = new QFormLayout;
    form->addRow(
        plainLabel(nullptr, QStringLiteral("Start at flow:")),
        withUnit(addBox(mode, ui::device_properties::totalizerStartFlow), plainLabel(mode, QStringLiteral("%F.S."))));
    form->addRow(plainLabel(nullptr, QStringLiteral("Stop at total:")),
                 withUnit(addBox(mode, ui::device_properties::totalizerStopTotal),
                          makeLabel(mode, ui::device_properties::totalizerStopUnit)));
    auto* modeLayout = new QVBoxLayout(mode);
    modeLayout->addLayout(options);
    modeLayout->addLayout(form);

    QGroupBox* reading = makeFrame(page, QStringLiteral("Totalizer Reading"));
    auto* readingLayout = new QHBoxLayout(reading);
    QLabel* total = makeLabel(reading, ui::device_properties::totalizerReading);
    total->setFrameShape(QFrame::StyledPanel);
    // The reading label is at least 14 '0' characters wide.
    total->setMinimumWidth(total->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
    readingLayout->addWidget(total);
    QPushButton* setToZero =
        makeButton(reading, ui::device_properties::totalizerSetZero, QStringLiteral("Set to Zero"));
    // Set to Zero goes straight to DeviceSettingsTabs, not through the DeviceProperties action
    // methods.
    connect(setToZero, &QPushButton::clicked, logic_, [this] { logic_->tabs().setTotalizerToZero(); });
    readingLayout->addWidget(setToZero);
    readingLayout->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(mode);
    layout->addWidget(reading);
    layout->addStretch();
    return page;
}

namespace {

// One alarm frame: its Enabled/Disabled pair, then a row per limit box with its unit.
struct LimitRow {
    // Caption and unit are turned into text with QLatin1String, so both must be Latin-1 literals.
    const char* caption;
    Control box;
    const char* unit;
};

} // namespace

QWidget* DevicePropertiesDialog::buildAlarmPage()
{
    auto* page = new QWidget;
    page->setObjectName(ui::device_properties::alarmPage);
    const auto alarmFrame = [&](const QString& title, const Control& name, const ControlGroup& group,
                                std::initializer_list<LimitRow> rows) {
        QGroupBox* frame = makeFrame(page, title, name);
        auto* options = new QHBoxLayout;
        addOptions(frame, options, group, {QStringLiteral("Enabled"), QStringLiteral("Disabled")});
        options->addStretch();
        auto* form = new QFormLayout;
        for (const LimitRow& row : rows)
            form->addRow(plainLabel(nullptr, QLatin1String(row.caption)),
                         withUnit(addBox(frame, row.box), plainLabel(frame, QLatin1String(row.unit))));
        auto* layout = new QVBoxLayout(frame);
        layout->addLayout(options);
        layout->addLayout(form);
        return frame;
    };
    // Given Control(), the Flow Alarm frame keeps no object name, while the Temperature and
    // Pressure frames are named.
    QGroupBox* flow = alarmFrame(QStringLiteral("Flow Alarm"), Control(), ui::device_properties::flowAlarmOptions,
                                 {{"High Deviation", ui::device_properties::flowAlarmHigh, "%F.S."},
                                  {"Low Deviation", ui::device_properties::flowAlarmLow, "%F.S."},
                                  {"Action Delay", ui::device_properties::flowAlarmDelay, "Sec."}});
    QGroupBox* temperature = alarmFrame(QStringLiteral("Temperature Alarm"), ui::device_properties::tempAlarmFrame,
                                        ui::device_properties::tempAlarmOptions,
                                        {{"High", ui::device_properties::tempAlarmHigh, "deg.C"},
                                         {"Low", ui::device_properties::tempAlarmLow, "deg.C"}});
    QGroupBox* pressure = alarmFrame(
        QStringLiteral("Pressure Alarm"), ui::device_properties::pressAlarmFrame,
        ui::device_properties::pressAlarmOptions,
        {{"High", ui::device_properties::pressAlarmHigh, "PSI"}, {"Low", ui::device_properties::pressAlarmLow, "PSI"}});
    auto* layout = new QGridLayout(page);
    // Flow Alarm spans rows 0-1 of column 0 and stays at the top; Temperature and Pressure stack
    // in column 1, and the stretch on row 2 takes any spare height.
    layout->addWidget(flow, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(temperature, 0, 1);
    layout->addWidget(pressure, 1, 1);
    layout->setRowStretch(2, 1);
    return page;
}

QWidget* DevicePropertiesDialog::buildRelaysPage()
{
    auto* page = new QWidget;
    page->setObjectName(ui::device_properties::relaysPage);
    auto* layout = new QVBoxLayout(page);
    // Relay 1 gets relay1Action with relayListItems(1), relay 2 gets relay2Action with
    // relayListItems(2).
    for (int relay : {1, 2}) {
        QGroupBox* frame = makeFrame(page, QStringLiteral("Relay #%1 Assignment").arg(relay));
        (new QVBoxLayout(frame))
            ->addWidget(addList(frame,
                                relay == 1 ? ui::device_properties::relay1Action : ui::device_properties::relay2Action,
                                relayListItems(relay)));
        layout->addWidget(frame);
    }
    layout->addStretch();
    return page;
}

QWidget* DevicePropertiesDialog::buildKFactorsPage()
{
    auto* page = new QWidget;
    page->setObjectName(ui::device_properties::kFactorsPage);

    QGroupBox* source = makeFrame(page, QStringLiteral("K Factor Source"));
    // Passing no layout leaves the three radio buttons unplaced, so the grid below can put each
    // option beside its own box; button(0)-button(2) are the ids addOptions gave in caption order.
    QButtonGroup* group = addOptions(
        source, nullptr, ui::device_properties::kFactorSourceOptions,
        {QStringLiteral("Disable (K=1)"), QStringLiteral("Internal Index [0-32]"), QStringLiteral("User Defined")});
    auto* grid = new QGridLayout(source);
    grid->addWidget(group->button(0), 0, 0);
    grid->addWidget(group->button(1), 1, 0);
    grid->addWidget(addBox(source, ui::device_properties::internalKFactor), 1, 1);
    grid->addWidget(group->button(2), 2, 0);
    grid->addWidget(addBox(source, ui::device_properties::userKFactor), 2, 1);
    // The empty third column takes the spare width, keeping options and boxes at the left.
    grid->setColumnStretch(2, 1);

    QGroupBox* userUnit = makeFrame(page, QStringLiteral("User Specified E.U."));
    auto* form = new QFormLayout;
    form->addRow(plainLabel(nullptr, QStringLiteral("Conversion factor from SLPM:")),
                 addBox(userUnit, ui::device_properties::userUnitFactor));
    form->addRow(plainLabel(nullptr, QStringLiteral("Time Base:")),
                 addList(userUnit, ui::device_properties::userUnitTimeBase, timeBaseListItems()));
    form->addRow(plainLabel(nullptr, QStringLiteral("Use Density:")),
                 addList(userUnit, ui::device_properties::userUnitDensity, densityListItems()));
    auto* apply = new QHBoxLayout;
    apply->addStretch();
    QPushButton* cmdUpdate = makeButton(userUnit, ui::device_properties::userUnitApply, QStringLiteral("Apply"));
    // Apply goes straight to DeviceSettingsTabs::applyUserUnit.
    connect(cmdUpdate, &QPushButton::clicked, logic_, [this] { logic_->tabs().applyUserUnit(); });
    apply->addWidget(cmdUpdate);
    auto* userLayout = new QVBoxLayout(userUnit);
    userLayout->addLayout(form);
    userLayout->addLayout(apply);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(source);
    layout->addWidget(userUnit);
    layout->addStretch();
    return page;
}

QLineEdit* DevicePropertiesDialog::addBox(QWidget* parent, const Control& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // Value boxes and the three K-factor boxes are capped at the width of 12 '0' characters; other
    // boxes, such as Name and Address, keep their own widths.
    if (findValueBox(name) || name == ui::device_properties::internalKFactor
        || name == ui::device_properties::userKFactor || name == ui::device_properties::userUnitFactor)
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    // Only value boxes are recorded and filtered, so eventFilter can look up their control and
    // send their keys to keyTyped.
    if (findValueBox(name)) {
        valueBoxes_.insert(box, name);
        box->installEventFilter(this);
    }
    // QLineEdit::textEdited fires for user edits only, never for setText, so filling the boxes
    // from the device records never reaches textEdited.
    connect(box, &QLineEdit::textEdited, logic_, [this, name](const QString& text) { logic_->textEdited(name, text); });
    return box;
}

QComboBox* DevicePropertiesDialog::addList(QWidget* parent, const Control& name, const QStringList& items)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    // The combo's item index is passed on unchanged, paired with the list's control.
    connect(list, &QComboBox::activated, logic_, [this, name](int index) { logic_->listChosen(name, index); });
    return list;
}

QButtonGroup* DevicePropertiesDialog::addOptions(QWidget* parent, QBoxLayout* into, const ControlGroup& group,
                                                 const QStringList& captions)
{
    // The dialog owns the QButtonGroup, and the radio buttons belong to the given parent; with
    // into null the caller must place them itself.
    auto* buttons = new QButtonGroup(this);
    buttons->setObjectName(group);
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(captions[i], parent);
        option->setObjectName(group[i]);
        // Id i equals the caption index, so idClicked reports the same number as the
        // <group>_<index> object name of the clicked option.
        buttons->addButton(option, i);
        if (into)
            into->addWidget(option);
    }
    connect(buttons, &QButtonGroup::idClicked, logic_, [this, group](int id) { logic_->optionChosen(group, id); });
    return buttons;
}

void DevicePropertiesDialog::fillDeviceList()
{
    // Blocking the combo's signals keeps clear, addItem and setCurrentIndex from emitting anything
    // while the list is rebuilt.
    const QSignalBlocker quiet(deviceList_);
    deviceList_->clear();
    for (const DeviceListItem& item : logic_->deviceList())
        deviceList_->addItem(item.text, item.position);
    // The selected row comes from the view's index for deviceList, which the logic keeps in step
    // with deviceList().
    deviceList_->setCurrentIndex(view_.currentIndex(ui::device_properties::deviceList));
}

QStringList DevicePropertiesDialog::missedControlNames() const { return binding_->missedNames(); }

void DevicePropertiesDialog::reject()
{
    // DeviceProperties::cancel restores the table from the file before the dialog closes; while it
    // refuses, nothing closes.
    if (logic_->cancel())
        QDialog::reject();
}

bool DevicePropertiesDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Anything other than a key press goes to the normal QDialog handling.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts (paste among them) are not typed characters.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Keys become codes for keyTyped: Return or Enter give kEnterKey, Backspace gives
    // kBackspaceKey, and a printable character (code 32 or more, not 127) gives the code of the
    // first character of its text; typing '5' gives 53.
    int code = -1;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        code = kEnterKey;
    else if (key->key() == Qt::Key_Backspace)
        code = kBackspaceKey;
    else if (!key->text().isEmpty() && key->text()[0].unicode() >= 32 && key->text()[0].unicode() != 127)
        code = key->text()[0].unicode();
    // Navigation, Delete, Tab and Escape do what they always do.
    if (code < 0)
        return false;
    // The filter is installed only on value boxes, so watched is always in valueBoxes_; when
    // keyTyped returns true the filter returns false and the box inserts the key, otherwise the
    // key is eaten.
    return !logic_->keyTyped(valueBoxes_.value(watched), code);
}

} // namespace nxf
