// Pictures of every tool dialog in a typical state, against an in-process simulated instrument,
// for the documentation: tool_screenshots <output directory>. Run by scripts/screenshot-tools.sh.
#include "common/event_wait.h"
#include "common/program_dir.h"
#include "controls/analog_calibration_controls.h"
#include "controls/span_controls.h"
#include "controls/zero_adjust_controls.h"
#include "sim/bus.h"
#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/link_under_test.h"
#include "support/scripted_instrument.h"
#include "support/scripted_prompts.h"
#include "support/sim_reply.h"
#include "tools/analog_calibration/calibration_dialog.h"
#include "tools/eeprom/eeprom_dialogs.h"
#include "tools/gas_table/gas_table_dialog.h"
#include "tools/linearization/linearization_dialog.h"
#include "tools/span/span_windows.h"
#include "tools/zero_adjust/zero_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>

using namespace nxf;
using namespace nxf::test;

namespace {

// A line to one simulated instrument with the back door open and gas at full flow. Every line is
// passed straight to the bus, with no trace and no take-over.
struct Line {
    // link is declared after port, prompts and clock, so those exist before link is built from
    // them.
    Line()
        : bus(options()), responder(port, [this](const QByteArray& l) { return answer(l); }), link(port, prompts, clock)
    {
        sim::InstrumentOptions o;
        o.address = QStringLiteral("0A");
        o.noise = false;
        o.backDoorOpen = true;
        o.process.flowPercent = 100;
        bus.add(std::make_unique<sim::Instrument>(o));
        registry.devices[0] = DeviceEntry::newDevice("1", "0A");
        registry.deviceCount = 1;
        registry.state(1).tempPressInstalled = 1;
        link.setRs232Mode(false);
        // Lets the link open the port again when it finds it closed.
        link.setPortOpener([this] { return port.open(); });
        port.open();
    }
    static sim::BusOptions options()
    {
        sim::BusOptions o;
        o.wiring = sim::Wiring::Rs485;
        return o;
    }
    std::optional<QByteArray> answer(const QByteArray& line) { return simReplyLine(bus, line); }
    // A session whose pauses take no time.
    std::unique_ptr<ToolSession> session(AuditLog& audit)
    {
        auto s = std::make_unique<ToolSession>(link, registry, prompts, clock, audit, QStringLiteral("Pictures"));
        // Time scale 0, so pauses take no time while the pictures are made.
        s->setTimeScale(0);
        return s;
    }

    FakeSerialPort port;
    sim::Bus bus;
    ScriptedInstrument responder;
    ScriptedPrompts prompts;
    FakeClock clock;
    DeviceRegistry registry;
    LinkUnderTest link;
};

void shoot(QWidget& w, const QString& path)
{
    w.show();
    w.adjustSize();
    // Waits after showing and resizing, so the grabbed picture shows the window in its final
    // state.
    pauseEvents(20);
    w.grab().save(path);
    qInfo("%s", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The output directory defaults to the current directory when no argument is given.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir dir;
    setProgramDirForTesting(dir.path());
    Line line;
    // One audit log is shared by every session below.
    AuditLog audit(dir.filePath("calibration.log"));

    { // A 4-20 mA flow output calibration just completed.
        // Each block gets a fresh session, and its dialog is destroyed at the end of the block
        // before the next picture.
        auto s = line.session(audit);
        AnalogCalibration logic(*s);
        CalibrationDialog d(logic, *s);
        logic.load();
        d.findChild<QTabBar*>(ui::analog_calibration::tabs)->setCurrentIndex(2);
        d.findChild<QRadioButton*>(ui::analog_calibration::interfaceOptions[1])->click();
        // The prompts are queued in the order calibrateOutput asks for them: an Ok and then the
        // two entered readings.
        line.prompts.answer(PromptButton::Ok);
        line.prompts.answerInput(QStringLiteral("20.012"));
        line.prompts.answerInput(QStringLiteral("4.003"));
        logic.calibrateOutput(AnalogCalibration::output(0));
        shoot(d, out + "/tool-adc-dac-calibration.png");
    }
    { // The gas table read, the 70 % point chosen.
        auto s = line.session(audit);
        Linearization logic(*s);
        LinearizationDialog d(logic, *s);
        logic.load();
        logic.selectRow(3);
        shoot(d, out + "/tool-linearization.png");
    }
    { // Span setting: the live reading, then the table being written.
        auto s = line.session(audit);
        ViewState windowView;
        CancelFlag cancel;
        SpanSetting span(*s, windowView, cancel);
        SpanReadingWindow reading(span);
        SpanProgressWindow progress(span, *s);
        // The reading text is set directly, without running the procedure, so the window shows an
        // instruction and a reading.
        span.readingView.setText(ui::span::reading, SpanSetting::kInstruction + "Comp=3012");
        shoot(reading, out + "/tool-span-reading.png");
        reading.hide();
        span.progressView.setValue(ui::span::progress, 9);
        shoot(progress, out + "/tool-span-progress.png");
        progress.hide();
    }
    { // Manual zero after the first poll.
        auto s = line.session(audit);
        ZeroAdjust logic(*s);
        ZeroDialog d(logic, *s);
        logic.load();
        // Polling is stopped first, so the counts set next are not overwritten before the picture
        // is taken.
        logic.stopPolling();
        logic.view.setText(ui::zero_adjust::sensorCounts, "1560");
        shoot(d, out + "/tool-zero-adjust.png");
    }
    {
        auto s = line.session(audit);
        GasTableEditor logic(*s);
        GasTableDialog d(logic, *s);
        logic.load();
        shoot(d, out + "/tool-gas-table.png");
    }
    // Keeps the exported table's bytes so the import block can write them to a file.
    QByteArray table;
    {
        auto s = line.session(audit);
        EepromExport logic(*s);
        EepromExportDialog d(logic, *s);
        logic.load();
        table = logic.table().fileBytes();
        shoot(d, out + "/tool-eeprom-export.png");
    }
    { // A file with two changed values, compared with the instrument.
        // Two fields of the exported table are changed, so the comparison with the instrument
        // shows two differences.
        table.replace("\"16 \",\"2.0 ", "\"16 \",\"5.0 ").replace("\"20 \",\"90 ", "\"20 \",\"85 ");
        const QString path = dir.filePath("NXF23010.epr");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(table);
        f.close();
        auto s = line.session(audit);
        EepromImport logic(*s);
        EepromImportDialog d(logic, *s);
        logic.openPath(path);
        logic.compare();
        shoot(d, out + "/tool-eeprom-import.png");
    }
    // Resets the program directory before the temporary directory is removed at the end of main.
    setProgramDirForTesting({});
    return 0;
}
