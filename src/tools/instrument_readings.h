#pragma once
// The instrument's replies the tools read numbers from, and the checks on text a tool is about to
// write. A reading that does not hold a usable number is refused (nothing) rather than taken as 0:
// a calibration computed from a reading that was never made would be written as if it had been.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace nxf {

// The number rounded half to even to a 16-bit integer; nothing when it does not fit.
std::optional<qint16> fitInt16(double x);

// The number at the start of `text`; nothing when `text` does not start with one.
std::optional<double> leadingNumber(const QString& text);

// "read,1" (temperature input, "TIn=1500"): the number from the fifth character on.
std::optional<qint16> temperatureInputCounts(const QString& reply);
// "read,10" (pressure input, "PIn=868 counts"): the number after the first "=" up to the next
// blank. A reply without "=" or without a blank after the number is refused.
std::optional<qint16> pressureInputCounts(const QString& reply);
// "Read,7" (compensated sensor counts, "Comp=3000"): the number from the sixth character on.
std::optional<qint16> compensatedCounts(const QString& reply);
// "Read,4" (sensor zero, "ZeroDAC=2047"): the text from the ninth character on.
QString sensorZeroText(const QString& reply);
// "read,2" (sensor average, "Avg:1560"): the text after "Avg:"; nothing for any other reply.
std::optional<QString> sensorAverageText(const QString& reply);

// Why `text` cannot go into a memory write: a control character (CR or LF would end the command
// early and put a second command on the line) or a double quote (the EEPROM table file encloses
// every value in quotes and could not carry it). Nothing when it can.
std::optional<QString> writeTextProblem(const QString& text);

// A whole number typed into a counts box: digits only, within [min, max]; nothing otherwise.
std::optional<int> typedCounts(const QString& text, int min, int max);

// The control-character rule of typed numbers: digits 0-9, Backspace and Enter pass (and the
// decimal point where `decimalPoint` allows it).
bool numericKeyAllowed(QChar key, bool decimalPoint);
// The message shown for a key that is dropped.
QString numericKeyRefusal(QChar key);

} // namespace nxf
