#pragma once
// Instruments for tests: readings without noise, on a clock the test owns.

#include "sim/instrument.h"

#include <memory>

namespace nxf::sim::test {

inline std::unique_ptr<Instrument> quietInstrument(
    const char* address, InstrumentOptions options = {}, MsClock clock = [] { return qint64(0); })
{
    options.address = QString::fromLatin1(address);
    options.noise = false;
    return std::make_unique<Instrument>(options, std::move(clock));
}

} // namespace nxf::sim::test
