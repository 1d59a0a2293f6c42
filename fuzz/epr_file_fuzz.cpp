// An ".epr" file: the fuzzer's bytes as the file an import opens. A file is either refused with
// the line and the reason, or read whole; a table read from it writes every location as exactly
// one command line, and exporting it again gives a file that reads back as the same table.

#include "common/wire_text.h"
#include "fuzz_support.h"
#include "tools/eeprom/eeprom_table.h"

using namespace nxf;
using namespace nxf::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const EepromFileRead read = readEepromFile(in.rest());
    if (!read.table) {
        check(read.line >= 1 && read.line <= EepromTable::kEntries + 1, "a refusal names no line of the file");
        check(!read.problem.isEmpty(), "a refusal gives no reason");
        return 0;
    }
    check(read.line == 0 && read.problem.isEmpty(), "a file read whole also names a problem");

    const EepromTable& table = *read.table;
    for (int i = 0; i < EepromTable::kEntries; ++i) {
        const std::optional<int> location = EepromTable::locationAt(i);
        const QString expected = location ? QString::number(*location) : QString();
        check(table.entry(i).location.trimmed() == expected, "an entry holds another location than its line");
    }
    // What an upload sends: the value field follows "MW,<location>,", and the command framing adds
    // the only line end.
    for (int location : EepromTable::importedLocations())
        check(!hasControlChars(table.valueField(location)), "an uploaded value carries a control character");

    const EepromFileRead reread = readEepromFile(table.fileBytes());
    if (!reread.table)
        fail("an exported table reads back refused", reread.problem);
    check(*reread.table == table, "an exported table reads back changed");
    return 0;
}
