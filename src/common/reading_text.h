#pragma once
// Readings taken from instrument replies. A reply is a reading only when it is wholly the form
// the instrument sends; anything else (an error text, noise, a control byte, junk after the
// number, a character that is not plain ASCII) is no reading, however it begins.

#include <QString>
#include <optional>

namespace nxf {

// A bare number, as the flow ("5.000", "-0.125") and the totalizer ("12.34") are sent: leading
// blanks, an optional sign, digits with at most one period, an optional exponent (E or D).
std::optional<double> numberReading(const QString& reply);

// A number, one blank and its unit, as the temperature ("22.0 C") and the pressure
// ("14.72 PSI") are sent. The unit is printable ASCII, its words set apart by single blanks.
std::optional<double> unitReading(const QString& reply);

} // namespace nxf
