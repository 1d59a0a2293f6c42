/*
 * Computes calibration coefficients from two readings. Each coefficient carries its value and its
 * text as formatted by fmt_0_000000. The input result and the output span are optional and stay
 * empty when no span can be formed.
 */
#include "tools/analog_calibration/coefficients.h"

#include "common/number_text.h"

#include <cmath>

namespace nxf {

namespace {
Coefficient coefficient(double x) { return {x, fmt_0_000000(x)}; }
} // namespace

std::optional<InputCoefficients> inputCoefficients(qint16 spanCounts, qint16 offsetCounts)
{
    if (spanCounts == offsetCounts)
        return std::nullopt;
    // The counts are subtracted as doubles, so the extremes of qint16 cannot overflow. For
    // example, 3000 and 1000 give span 1/2000 = 0.0005 and offset -1000 × 0.0005 = -0.5.
    const double span = 1.0 / (double(spanCounts) - double(offsetCounts));
    return InputCoefficients{coefficient(span), coefficient(span * -1.0 * offsetCounts)};
}

std::optional<Coefficient> outputSpanCoefficient(double fullReading, bool milliamps)
{
    if (fullReading == 0.0 || !std::isfinite(fullReading))
        return std::nullopt;
    const double span = (milliamps ? 4000.0 : 20000.0) / fullReading;
    // A very small but finite reading can still make the quotient infinite, so the result is
    // checked a second time.
    if (!std::isfinite(span))
        return std::nullopt;
    return coefficient(span);
}

Coefficient outputOffsetCoefficient(double spanCoefficient, double zeroReading)
{
    return coefficient(spanCoefficient * -1.0 * zeroReading);
}

} // namespace nxf
