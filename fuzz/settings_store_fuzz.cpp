// The per-user settings store: whatever a hand-edited or damaged store holds under each key (a
// text, a list, a number, a flag, bytes), read as the program reads it at start-up: the store's
// texts, numbers and flags, the device paths of the port names, and the port controller loading
// everything onto the program's own serial port.
//
// Input: records separated by LF, each a key byte, a kind byte and the value's text (UTF-8).

#include "common/view_state.h"
#include "fuzz_support.h"
#include "port/port_controller.h"
#include "port/qt_serial_port.h"
#include "port/settings_store.h"
#include "support/fake_clock.h"
#include "support/scripted_prompts.h"

#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <iterator>

using namespace nxf;
using namespace nxf::fuzz;

namespace {

const QString kPropertyKeys[] = {
    SettingKey::Settings,   SettingKey::CommPort, SettingKey::Handshaking, SettingKey::Echo,   SettingKey::Interface,
    SettingKey::TimeSs,     SettingKey::TimeSr,   SettingKey::TimeMs,      SettingKey::TimeMr, SettingKey::CurUnit,
    SettingKey::ComMonitor, SettingKey::DevInfo,  SettingKey::TotUnit};
constexpr int kPropertyCount = int(std::size(kPropertyKeys));

// The full key of key byte k: a "Properties" key, a port name's path or an instrument key.
QString fullKey(int k)
{
    k %= kPropertyCount + SettingsStore::PortCount + 2;
    if (k < kPropertyCount)
        return QStringLiteral("Properties/") + kPropertyKeys[k];
    k -= kPropertyCount;
    if (k < SettingsStore::PortCount)
        return QStringLiteral("Ports/Com%1").arg(k + 1);
    return k == SettingsStore::PortCount ? QStringLiteral("Instrument/BackDoorOpen")
                                         : QStringLiteral("Instrument/BackDoorClose");
}

// The value of a record as the store may hold it.
QVariant storedValue(int kind, const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    switch (kind % 6) {
    case 0:
        return text;
    case 1:
        return text.split(u','); // an unquoted list in an ini file
    case 2:
        return text.toLongLong();
    case 3:
        return text.startsWith(u't');
    case 4:
        return text.toDouble();
    default:
        return bytes;
    }
}

// One store for the whole run, emptied for each input: it never syncs to its file, since no
// event loop runs.
struct Store {
    QTemporaryDir dir;
    QSettings* settings = new QSettings(dir.filePath(QStringLiteral("fuzz.ini")), QSettings::IniFormat);
    SettingsStore store{std::unique_ptr<QSettings>(settings)};
};

bool inList(const PortController::IntervalList& list, int ms)
{
    return ms == 0 || std::find(list.begin(), list.end(), ms) != list.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Store s;
    s.settings->clear();
    FuzzInput in(data, size);
    for (const QByteArray& record : in.rest().split('\n')) {
        if (record.size() >= 2)
            s.settings->setValue(fullKey(std::uint8_t(record[0])), storedValue(std::uint8_t(record[1]), record.mid(2)));
    }

    for (const QString& key : kPropertyKeys) {
        s.store.text(key);
        s.store.number(key);
        s.store.flag(key);
    }
    for (int n = 1; n <= SettingsStore::PortCount; ++n) {
        const QString path = s.store.portPath(n);
        if (path.isEmpty() || path != path.trimmed())
            fail("a port name has no usable device path", path);
    }
    s.store.value(QStringLiteral("Instrument/BackDoorOpen"), QStringLiteral("iq,4615,6"));

    // Start-up onto the program's own port (never opened here).
    QtSerialPort port(s.store);
    test::ScriptedPrompts prompts;
    test::FakeClock clock;
    PortController controller(port, s.store, prompts, clock);
    controller.loadAll();

    const std::optional<LineSettings> line = parseLineSettings(port.settings(), nullptr);
    if (!line || lineSettingsText(*line) != port.settings())
        fail("the port holds settings it cannot read back", port.settings());
    check(port.portNumber() >= 1 && port.portNumber() <= SettingsStore::PortCount, "the port number is not Com1-Com16");
    check(port.handshaking() >= 0 && port.handshaking() <= 3, "the handshaking is not 0-3");
    check(inList(PortController::SamplingIntervals, controller.singleSamplingInterval())
              && inList(PortController::SingleRecordingIntervals, controller.singleRecordingInterval())
              && (controller.multiSamplingInterval() == -1
                  || inList(PortController::SamplingIntervals, controller.multiSamplingInterval()))
              && inList(PortController::MultiRecordingIntervals, controller.multiRecordingInterval()),
          "an interval is not one of its list");
    // What the properties dialog opens with.
    const PropertiesChoice choice = controller.currentChoice();
    check(choice.parityIndex >= -1 && choice.parityIndex < 5, "the dialog's parity is out of its list");
    return 0;
}
