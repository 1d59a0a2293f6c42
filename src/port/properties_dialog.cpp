/*
 * Builds and runs the modal port properties dialog. The constructor builds a Properties and a
 * Timing tab and fills every control from the controller's current choice through showState().
 * Only after that does it connect the controls whose changes reach the controller at once: the
 * interface and the four interval lists. Device paths are kept per port number in portPaths_ and
 * swapped in and out of the one path field as the port changes. OK gathers everything through
 * choice() and closes only if the controller accepts it. Each non-spontaneous show refreshes the
 * list of present ports.
 */
#include "port/properties_dialog.h"

#include "controls/port_properties_controls.h"
#include "port/port_path_box.h"
#include "port/settings_string.h"
#include "widgets/plain_label.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nxf {

namespace {

// Items keep the given order, so an entry's index is its position in `items`. An editable box also
// accepts text not in the list.
QComboBox* makeCombo(QWidget* parent, const QString& name, const QStringList& items, bool editable = false)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setEditable(editable);
    return box;
}

// Strings keep list order, so a box built from them has its current index equal to the matching
// position in `list`.
QStringList intervalItems(const PortController::IntervalList& list)
{
    QStringList items;
    for (int ms : list)
        items << QString::number(ms);
    return items;
}

// A caption label with the field as its buddy, so the field is announced by its caption.
void addRow(QFormLayout* form, const QString& caption, QWidget* field)
{
    auto* label = plainLabel(nullptr, caption);
    label->setBuddy(field);
    form->addRow(label, field);
}

// An interval list followed by its unit label.
QComboBox* addIntervalRow(QFormLayout* form, const QString& caption, const QString& name,
                          const PortController::IntervalList& list)
{
    // The list is parented to the form's widget, which for a frame's form is that frame.
    auto* box = makeCombo(form->parentWidget(), name, intervalItems(list));
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(plainLabel(nullptr, QStringLiteral("mS")));
    row->addStretch();
    auto* label = plainLabel(nullptr, caption);
    label->setBuddy(box);
    form->addRow(label, row);
    return box;
}

// Option buttons <name>_<index> in a frame, grouped under <name> with the index as id.
QButtonGroup* addOptions(QWidget* dialog, QGroupBox* frame, const ControlGroup& name, const QStringList& captions)
{
    auto* group = new QButtonGroup(dialog);
    group->setObjectName(name);
    auto* layout = new QVBoxLayout(frame);
    // Button ids equal caption indexes, so checkedId() reads back the chosen caption's index, or
    // -1 while none is checked.
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(captions[i], frame);
        option->setObjectName(name[i]);
        group->addButton(option, i);
        layout->addWidget(option);
    }
    return group;
}

// Built on first use and kept for the program's lifetime, so a dialog made with the default
// constructor can hold a reference to it.
const PortEnumerator& systemPorts()
{
    static const SystemPortEnumerator ports;
    return ports;
}

void checkOption(QButtonGroup* group, int id)
{
    // An id with no button leaves the group's check as it was.
    if (auto* b = group->button(id))
        b->setChecked(true);
}

// Selects the entry showing `text`; a text the list does not offer leaves the box as it was,
// except in an editable box, which takes the text as typed.
void showText(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    if (i >= 0)
        box->setCurrentIndex(i);
    else if (box->isEditable())
        box->setEditText(text);
}

} // namespace

PropertiesDialog::PropertiesDialog(PortController& controller, QWidget* parent)
    : PropertiesDialog(controller, systemPorts(), parent)
{}

PropertiesDialog::PropertiesDialog(PortController& controller, const PortEnumerator& ports, QWidget* parent)
    : QDialog(parent), controller_(controller), ports_(ports)
{
    setObjectName(ui::port_properties::window);
    setWindowTitle(QStringLiteral("CommPort Properties"));
    setModal(true);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(ui::port_properties::tabs);
    tabs->addTab(buildPropertiesPage(), QStringLiteral("Properties"));
    tabs->addTab(buildTimingPage(), QStringLiteral("Timing"));

    auto* cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdOK->setObjectName(ui::port_properties::ok);
    cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"));
    cmdCancel->setObjectName(ui::port_properties::cancel);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);
    // OK goes to ok() rather than accept(), so the dialog stays open when the controller refuses
    // the choice.
    connect(cmdOK, &QPushButton::clicked, this, &PropertiesDialog::ok);
    // Cancel only rejects the dialog; it sends nothing to the controller itself.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    // showState() runs before bindImmediateEffects() so that filling the controls sends nothing to
    // the controller. It also keeps showPortPath() from storing the still-empty field under a
    // port.
    showState(controller_.currentChoice());
    bindImmediateEffects();
}

QWidget* PropertiesDialog::buildPropertiesPage()
{
    auto* page = new QWidget;
    page->setObjectName(ui::port_properties::settingsPages[0]);

    auto* top = new QFormLayout;
    QStringList ports;
    // Names run Com1 up to SettingsStore::PortCount, so a port number is its list index plus one.
    for (int n = 1; n <= SettingsStore::PortCount; ++n)
        ports << QStringLiteral("Com%1").arg(n);
    portNameList_ = makeCombo(page, ui::port_properties::portName, ports);
    addRow(top, QStringLiteral("Port:"), portNameList_);
    devicePathList_ = new PortPathBox(page);
    addRow(top, QStringLiteral("Device path:"), devicePathList_);
    interfaceList_ =
        makeCombo(page, ui::port_properties::interfaceList, {QStringLiteral("RS232"), QStringLiteral("RS485")});
    addRow(top, QStringLiteral("Interface:"), interfaceList_);

    auto* speedFrame = new QGroupBox(QStringLiteral("Maximum Speed"), page);
    speedFrame->setObjectName(ui::port_properties::speedFrame);
    // Editable, so a speed missing from the list can be typed and is read back as text.
    speedList_ = makeCombo(speedFrame, ui::port_properties::speed,
                           {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400",
                            "56000", "57600", "115200", "128000", "256000"},
                           true);
    // The list has no caption label of its own, so it takes the frame's title as its accessible
    // name.
    speedList_->setAccessibleName(speedFrame->title());
    (new QVBoxLayout(speedFrame))->addWidget(speedList_);

    auto* connectionFrame = new QGroupBox(QStringLiteral("Connection Preferences"), page);
    connectionFrame->setObjectName(ui::port_properties::connectionFrame);
    auto* connection = new QFormLayout(connectionFrame);
    dataBitsList_ = makeCombo(connectionFrame, ui::port_properties::dataBits, {"4", "5", "6", "7", "8"});
    addRow(connection, QStringLiteral("Data Bits:"), dataBitsList_);
    parityList_ = makeCombo(connectionFrame, ui::port_properties::parity, parityNames());
    // addItems() selects the first entry; this clears it so no parity shows unless showState()
    // gets a non-negative index.
    parityList_->setCurrentIndex(-1);
    addRow(connection, QStringLiteral("Parity:"), parityList_);
    stopBitsList_ = makeCombo(connectionFrame, ui::port_properties::stopBits, {"1", "1.5", "2"});
    addRow(connection, QStringLiteral("Stop Bits:"), stopBitsList_);

    auto* echoFrame = new QGroupBox(QStringLiteral("&Echo"), page);
    echoFrame->setObjectName(ui::port_properties::echoFrame);
    // Echo ids: 0 is Off and 1 is On, as showState() and choice() assume.
    echoOptions_ =
        addOptions(this, echoFrame, ui::port_properties::echoOptions, {QStringLiteral("Off"), QStringLiteral("On")});
    auto* flowFrame = new QGroupBox(QStringLiteral("&Flow Control"), page);
    flowFrame->setObjectName(ui::port_properties::flowControlFrame);
    // A choice's handshaking value is used directly as the id, in caption order from None to
    // Xon/RTS.
    flowControlOptions_ = addOptions(
        this, flowFrame, ui::port_properties::flowControlOptions,
        {QStringLiteral("None"), QStringLiteral("Xon/Xoff"), QStringLiteral("RTS"), QStringLiteral("Xon/RTS")});

    auto* options = new QHBoxLayout;
    options->addWidget(echoFrame);
    options->addWidget(flowFrame);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(speedFrame);
    layout->addWidget(connectionFrame);
    layout->addLayout(options);
    return page;
}

namespace {

// One frame of the Timing tab: a sampling and a log recording interval.
QGroupBox* intervalFrame(QWidget* page, const QString& title, QComboBox*& sampling, const QString& samplingName,
                         QComboBox*& recording, const QString& recordingName,
                         const PortController::IntervalList& recordingList)
{
    auto* frame = new QGroupBox(title, page);
    auto* form = new QFormLayout(frame);
    // The pointers are passed by reference, so the caller's member fields receive the lists built
    // here.
    sampling =
        addIntervalRow(form, QStringLiteral("Sampling interval:"), samplingName, PortController::SamplingIntervals);
    recording = addIntervalRow(form, QStringLiteral("Log Recording interval:"), recordingName, recordingList);
    return frame;
}

} // namespace

QWidget* PropertiesDialog::buildTimingPage()
{
    auto* page = new QWidget;
    page->setObjectName(ui::port_properties::settingsPages[1]);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(intervalFrame(page, QStringLiteral("Single Device Operation"), singleSamplingList_,
                                    ui::port_properties::singleSamplingInterval, singleRecordingList_,
                                    ui::port_properties::singleRecordingInterval,
                                    PortController::SingleRecordingIntervals));
    layout->addWidget(intervalFrame(page, QStringLiteral("Multiple Device Operation"), multiSamplingList_,
                                    ui::port_properties::multiSamplingInterval, multiRecordingList_,
                                    ui::port_properties::multiRecordingInterval,
                                    PortController::MultiRecordingIntervals));
    // Its own item after the intervals, at PortController::AsFastAsLineIndex.
    multiSamplingList_->addItem(QStringLiteral("0 (as fast as the line allows)"));
    layout->addStretch();
    return page;
}

void PropertiesDialog::showState(const PropertiesChoice& c)
{
    portNameList_->setCurrentIndex(c.portNumber - 1);
    // The paths are copied so edits stay in the dialog until OK. pathPort_ records which port the
    // field currently shows.
    portPaths_ = c.portPaths;
    pathPort_ = c.portNumber;
    devicePathList_->setPath(portPaths_.value(pathPort_));
    // A text missing from the fixed lists leaves them unchanged, while the editable speed list
    // shows it as typed.
    showText(speedList_, c.speed);
    showText(dataBitsList_, c.dataBits);
    showText(stopBitsList_, c.stopBits);
    if (c.parityIndex >= 0)
        parityList_->setCurrentIndex(c.parityIndex);
    checkOption(flowControlOptions_, c.handshaking);
    checkOption(echoOptions_, c.echoOn ? 1 : 0);
    // Interval selections come from the controller itself, not from the choice.
    singleSamplingList_->setCurrentIndex(controller_.singleSamplingIndex());
    singleRecordingList_->setCurrentIndex(controller_.singleRecordingIndex());
    multiSamplingList_->setCurrentIndex(controller_.multiSamplingIndex());
    multiRecordingList_->setCurrentIndex(controller_.multiRecordingIndex());
    interfaceList_->setCurrentIndex(c.wiring == Wiring::Rs232 ? 0 : 1);
}

void PropertiesDialog::bindImmediateEffects()
{
    connect(portNameList_, &QComboBox::currentIndexChanged, this, &PropertiesDialog::showPortPath);
    // Index 0 is RS232 and anything else RS485. The interface reaches the controller as soon as it
    // is picked, before OK.
    connect(interfaceList_, &QComboBox::currentIndexChanged, this,
            [this](int i) { controller_.selectInterface(i == 0 ? Wiring::Rs232 : Wiring::Rs485); });
    connect(singleSamplingList_, &QComboBox::currentIndexChanged, &controller_,
            &PortController::setSingleSamplingIndex);
    connect(singleRecordingList_, &QComboBox::currentIndexChanged, &controller_,
            &PortController::setSingleRecordingIndex);
    connect(multiSamplingList_, &QComboBox::currentIndexChanged, &controller_, &PortController::setMultiSamplingIndex);
    connect(multiRecordingList_, &QComboBox::currentIndexChanged, &controller_,
            &PortController::setMultiRecordingIndex);
}

void PropertiesDialog::showPortPath(int portIndex)
{
    // Saves the field for the port shown until now, then shows the newly picked port's path. Going
    // from Com1 to Com2 and back restores Com1's edited path, and a port with no stored path shows
    // an empty field.
    portPaths_[pathPort_] = devicePathList_->path();
    pathPort_ = portIndex + 1;
    devicePathList_->setPath(portPaths_.value(pathPort_));
}

PropertiesChoice PropertiesDialog::choice()
{
    // The field is only stored on a port switch, so the port still shown is saved here before the
    // paths are copied out. Even when the controller refuses, the dialog's own copy is then
    // current.
    portPaths_[pathPort_] = devicePathList_->path();
    PropertiesChoice c;
    c.portNumber = portNameList_->currentIndex() + 1;
    c.speed = speedList_->currentText();
    c.parityIndex = parityList_->currentIndex();
    c.dataBits = dataBitsList_->currentText();
    c.stopBits = stopBitsList_->currentText();
    // -1 when no flow option is checked.
    c.handshaking = flowControlOptions_->checkedId();
    // Only id 1 counts as echo on, so no checked option reads as off.
    c.echoOn = echoOptions_->checkedId() == 1;
    c.wiring = interfaceList_->currentIndex() == 0 ? Wiring::Rs232 : Wiring::Rs485;
    c.portPaths = portPaths_;
    return c;
}

void PropertiesDialog::ok()
{
    if (controller_.applyProperties(choice()))
        accept();
}

void PropertiesDialog::showEvent(QShowEvent* event)
{
    // Adapters come and go between openings of the dialog.
    if (!event->spontaneous())
        devicePathList_->setPorts(ports_.ports());
    QDialog::showEvent(event);
}

} // namespace nxf
