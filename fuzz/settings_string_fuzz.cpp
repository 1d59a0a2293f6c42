// The port settings string: any text as the port reads it ("speed,parity,data bits,stop bits"),
// and as the CommPort Properties dialog splits it into its boxes and joins them again. A string
// the port takes shows in the dialog exactly as it was, so OK without a change keeps it.

#include "fuzz_support.h"
#include "port/qt_serial_port.h"
#include "port/settings_string.h"

using namespace nxf;
using namespace nxf::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const QString settings = QString::fromUtf8(in.rest());

    const std::optional<SettingsParts> parts = splitSettings(settings);
    if (parts && parts->parityIndex && (*parts->parityIndex < 0 || *parts->parityIndex >= parityNames().size()))
        fail("the parity letter selects no entry", settings);

    QString why;
    const std::optional<LineSettings> line = parseLineSettings(settings, &why);
    if (!line) {
        check(!why.isEmpty(), "a refused settings string has no reason");
        return 0;
    }
    check(line->baudRate > 0, "a speed that is not positive was taken");

    // What the port reports, through the dialog and back.
    const QString shown = lineSettingsText(*line);
    if (!parts)
        fail("the port took a text the dialog cannot split", settings);
    const std::optional<SettingsParts> split = splitSettings(shown);
    if (!split)
        fail("the dialog cannot split what the port reports", shown);
    const SettingsParts& boxes = *split;
    if (!boxes.parityIndex)
        fail("the dialog loses the parity", shown);
    const QString joined = joinSettings(boxes.speed, parityNames()[*boxes.parityIndex], boxes.dataBits, boxes.stopBits);
    if (joined != shown)
        fail("the dialog changes the settings", shown + u'|' + joined);
    const std::optional<LineSettings> again = parseLineSettings(joined, nullptr);
    if (!again || again->baudRate != line->baudRate || again->parity != line->parity
        || again->dataBits != line->dataBits || again->stopBits != line->stopBits)
        fail("the port reads its own settings differently", shown);
    return 0;
}
