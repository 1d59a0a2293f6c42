#pragma once
// The coefficients of the analog calibration, computed on the PC from two points and written into
// the instrument as decimal text with six decimals ("####0.000000").
//
// Inputs (ADC1, ADC3): counts read at the high and the low point give
//   span = 1 / (spanCounts - offsetCounts),  offset = -offsetCounts x span.
// Outputs (DAC1-3): the value measured with the output driven at 4000 counts gives
//   span = 20000 / reading (0 to 5 Vdc) or 4000 / reading (4 to 20 mA),
// and for 4 to 20 mA the value measured at 0 counts gives  offset = -span x zeroReading.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace nxf {

struct Coefficient {
    double value = 0.0;
    QString text; // "####0.000000"
};

struct InputCoefficients {
    Coefficient span;
    Coefficient offset;
};

// Nothing when the two readings are equal (there is no span between them).
std::optional<InputCoefficients> inputCoefficients(qint16 spanCounts, qint16 offsetCounts);

// Nothing for a reading of 0 (or one that is not finite): no span can be computed from it.
std::optional<Coefficient> outputSpanCoefficient(double fullReading, bool milliamps);
Coefficient outputOffsetCoefficient(double spanCoefficient, double zeroReading);

} // namespace nxf
