/*
 * Builds the analog calibration dialog: a tab strip, then one titled frame per calibrated input or
 * output, each holding a fixed-pitch headings label, two result labels and a Start button,
 * followed by the interface options, a stable-reading progress frame and Exit. Each widget is
 * named from the ui::analog_calibration controls and from the Start and label names that
 * AnalogCalibration's calibrations carry. bindView then ties the widgets to calibration_.view. Tab
 * changes, interface choices and Start clicks are passed to calibration_, and Start runs its
 * calibration through runProcedure. run() loads the calibration before showing the dialog with
 * execWith().
 */
#include "tools/analog_calibration/calibration_dialog.h"

#include "controls/analog_calibration_controls.h"
#include "widgets/plain_label.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace nxf {

namespace {

struct TabDef {
    const char* caption;
    const char* toolTip;
    const char* frameTitle;
};

// One entry per tab, in tab order: entries 0 and 1 are the inputs and 2 to 4 the outputs, the same
// split that controlsOf and the Start handlers use.
constexpr TabDef kTabs[AnalogCalibration::kTabs] = {
    {"T Inp [ADC1]", "Temperature Input Calibration", "Temperature Sensor Calibration"},
    {"P Inp [ADC3]", "Pressure Input Calibration", "Pressure Sensor Calibration"},
    {"F Out [DAC1]", "Flow Analog Output Calibration", "Flow Analog Output Calibration"},
    {"T Out [DAC2]", "Temperature Analog Output Calibration", "Temperature Analog Output Calibration"},
    {"P Out [DAC3]", "Pressure Analog Output Calibration", "Pressure Analog Output Calibration"},
};

// The Start button and the two result labels of tab i, as the calibration names them.
struct TabControls {
    Control start;
    Control span;
    Control offset;
};

// Tabs 0 and 1 map to the temperature and pressure inputs, and every later tab to output(tab - 2).
// For example, tab 4 gives output(2).
TabControls controlsOf(int tab)
{
    if (tab < 2) {
        const InputCalibration& in =
            tab == 0 ? AnalogCalibration::temperatureInput() : AnalogCalibration::pressureInput();
        return {in.start, in.spanLabel, in.offsetLabel};
    }
    const OutputCalibration& out = AnalogCalibration::output(tab - 2);
    return {out.start, out.spanLabel, out.offsetLabel};
}

} // namespace

CalibrationDialog::CalibrationDialog(AnalogCalibration& calibration, ToolSession& session, QWidget* parent)
    : ToolDialog(session, parent), calibration_(calibration)
{
    setObjectName(ui::analog_calibration::window);
    auto* layout = new QVBoxLayout(this);

    auto* tabs = new QTabBar(this);
    tabs->setObjectName(ui::analog_calibration::tabs);
    tabs->setExpanding(false);
    tabs->setUsesScrollButtons(false); // all five tabs in view
    layout->addWidget(tabs);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Minimum width of a result label: 46 digit widths of the fixed font, so a label never narrows
    // below that many fixed-pitch characters.
    const int resultWidth = QFontMetrics(fixed).horizontalAdvance(QLatin1Char('0')) * 46;
    for (int i = 0; i < AnalogCalibration::kTabs; ++i) {
        const TabDef& def = kTabs[i];
        const TabControls controls = controlsOf(i);
        tabs->addTab(QLatin1String(def.caption));
        tabs->setTabToolTip(i, QLatin1String(def.toolTip));
        auto* frame = new QGroupBox(QLatin1String(def.frameTitle), this);
        frame->setObjectName(ui::analog_calibration::tabPages[i]);
        auto* grid = new QGridLayout(frame);
        // The column headings over the results, which read "<head><counts>" + 13 blanks + "<value>".
        auto* headings = plainLabel(frame, QString(15, QLatin1Char(' ')) + QStringLiteral("Counts")
                                               + QString(11, QLatin1Char(' ')) + QStringLiteral("Value"));
        headings->setFont(fixed);
        grid->addWidget(headings, 0, 0);
        // Row 0 becomes the span label and row 1 the offset label, placed in grid rows 1 and 2
        // under the headings in grid row 0.
        for (int row = 0; row < 2; ++row) {
            auto* result = plainLabel(frame);
            result->setObjectName(row == 0 ? controls.span : controls.offset);
            result->setFont(fixed);
            result->setMinimumWidth(resultWidth);
            grid->addWidget(result, row + 1, 0);
        }
        QPushButton* start = makeButton(controls.start, QStringLiteral("Start"));
        start->setParent(frame);
        // Start sits in column 1 and spans both result rows (grid rows 1 and 2), centred
        // vertically between them.
        grid->addWidget(start, 1, 1, 2, 1, Qt::AlignVCenter);
        // Column 0 takes all extra width, so the result labels grow and Start keeps its size.
        grid->setColumnStretch(0, 1);
        layout->addWidget(frame);
    }

    auto* bottom = new QHBoxLayout;
    auto* interfaceFrame = new QGroupBox(QStringLiteral("Interface"), this);
    auto* options = new QButtonGroup(this);
    options->setObjectName(ui::analog_calibration::interfaceOptions);
    auto* optionLayout = new QVBoxLayout(interfaceFrame);
    const char* const captions[] = {"0 to 5 Vdc", "4 to 20 mA"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QLatin1String(captions[i]), interfaceFrame);
        option->setObjectName(ui::analog_calibration::interfaceOptions[i]);
        // The button id is what idClicked hands to interfaceChosen: 0 for "0 to 5 Vdc", 1 for "4
        // to 20 mA".
        options->addButton(option, i);
        optionLayout->addWidget(option);
    }
    bottom->addWidget(interfaceFrame);

    auto* progressFrame = new QGroupBox(this);
    progressFrame->setObjectName(ui::analog_calibration::progressFrame);
    auto* progressLayout = new QVBoxLayout(progressFrame);
    progressLayout->addWidget(plainLabel(progressFrame, QStringLiteral("Waiting for stable reading. Standby...")));
    auto* bar = new QProgressBar(progressFrame);
    bar->setObjectName(ui::analog_calibration::progress);
    // A value of kStableSteps fills the bar; 0 leaves it empty.
    bar->setRange(0, AnalogCalibration::kStableSteps);
    bar->setTextVisible(false);
    progressLayout->addWidget(bar);
    bottom->addWidget(progressFrame, 1);
    layout->addLayout(bottom);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* exit = makeButton(ui::analog_calibration::exitTool, QStringLiteral("Exit"));
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    // Ties calibration_.view to the widgets built above, all of which exist by this point.
    bindView(calibration_.view);
    // The tab index is shifted by one, so the first tab reaches tabClicked as 1 and the last as
    // kTabs.
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) { calibration_.tabClicked(index + 1); });
    connect(options, &QButtonGroup::idClicked, this, [this](int id) { calibration_.interfaceChosen(id); });
    for (int i = 0; i < AnalogCalibration::kTabs; ++i) {
        // findChild searches recursively, so it finds each Start button inside its frame by the
        // name makeButton gave it.
        connect(findChild<QPushButton*>(controlsOf(i).start), &QPushButton::clicked, this, [this, i] {
            runProcedure([this, i] {
                if (i == 0)
                    calibration_.calibrateInput(AnalogCalibration::temperatureInput());
                else if (i == 1)
                    calibration_.calibrateInput(AnalogCalibration::pressureInput());
                else
                    calibration_.calibrateOutput(AnalogCalibration::output(i - 2));
            });
        });
    }
    // Exit closes through requestClose rather than closing the dialog directly.
    connect(exit, &QPushButton::clicked, this, &ToolDialog::requestClose);
}

void CalibrationDialog::run()
{
    // The calibration is loaded before the dialog runs, so the bound widgets show its state when
    // they appear.
    calibration_.load();
    execWith();
}

} // namespace nxf
