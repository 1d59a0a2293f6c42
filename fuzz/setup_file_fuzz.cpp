// setup.dat: the fuzzer's bytes as the file's contents, read as the start-up and the re-read
// read them. Whatever the file holds, the table loaded from it is sound, and saving it gives a
// file that reads back as the same table without a problem.

#include "fuzz_support.h"
#include "registry/setup_file.h"

#include <QSet>

using namespace nxf;
using namespace nxf::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const DeviceTableText table = parseDeviceTable(in.rest());

    check(table.entries.size() <= std::size_t(kMaxDevices), "more devices than the table holds");
    QByteArray saved;
    QSet<QString> addresses;
    QSet<QString> numbers;
    for (const DeviceEntry& e : table.entries) {
        if (const QString problem = entryProblem(e); !problem.isEmpty())
            fail("a loaded entry cannot be saved", problem);
        check(!addresses.contains(e.address.toUpper()), "an address was loaded twice");
        check(!numbers.contains(e.number), "a device number was loaded twice");
        addresses.insert(e.address.toUpper());
        numbers.insert(e.number);
        saved += setupFileLine(e);
    }

    const DeviceTableText reread = parseDeviceTable(saved);
    if (!reread.problems.isEmpty())
        fail("a saved table reads back with problems", reread.problems.join(u'\n'));
    check(reread.entries == table.entries, "a saved table reads back changed");
    return 0;
}
