// Service access: auto zero, the back door, memory reads and writes, and the converters behind
// the back door.

#include "common/number_text.h"
#include "sim/instrument.h"

#include <cmath>

namespace nxf::sim {

namespace {

// Location 1000 is not a memory cell; it reads and writes the back door flag.
constexpr int kBackDoorLocation = 1000;
// Status requests an auto zero takes: the last one reports the result, the ones before progress.
constexpr int kZeroStatusSteps = 4;
// The highest accepted converter count; see `countsArgument`.
constexpr int kConverterMax = 4095;

QString error(const char* code) { return QString::fromLatin1(code); }

// Only a whole integer passes, so "1.0", "" and "x" give nothing.
std::optional<int> wholeArgument(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A converter value: present, a number, whole, within 0..max.
std::optional<int> countsArgument(const QString& text)
{
    const std::optional<double> v = numberArgument(text);
    // The empty check is needed because `numberArgument` maps blank input to 0. For example,
    // "12.5" and "4096" are rejected while "4095" passes.
    if (text.trimmed().isEmpty() || !v || *v != std::floor(*v) || *v < 0 || *v > kConverterMax)
        return std::nullopt;
    return int(*v);
}

} // namespace

QString Instrument::autoZero(const Command& c)
{
    const QString sub = c.lower(1);
    if (sub == u"n") {
        // "z,n" starts a run. Successive "z,s" calls then answer "ZIP 25%", "ZIP 50%" and "ZIP
        // 75%", and the fourth gives the result.
        zeroStatusRequests_ = 0;
        return QStringLiteral("ZN");
    }
    if (sub == u"s") {
        // With no run active, the last result is repeated; before any run it is "ZD".
        if (zeroStatusRequests_ < 0)
            return lastZeroResult_;
        if (++zeroStatusRequests_ < kZeroStatusSteps)
            return QStringLiteral("ZIP %1%").arg(zeroStatusRequests_ * 100 / kZeroStatusSteps);
        zeroStatusRequests_ = -1;
        if (options_.zeroFails) {
            lastZeroResult_ = error(kErrZeroFailed);
        } else {
            // Only success moves the zero DAC; a failure leaves it unchanged.
            sensors_.setZeroDac(Sensors::kIdealZero);
            lastZeroResult_ = QStringLiteral("ZD");
        }
        return lastZeroResult_;
    }
    if (sub == u"w") {
        // `set` stores the value without the memory's write checks or the back door test.
        memory_.set(cell::SavedZero, QString::number(sensors_.zeroDac()));
        return QStringLiteral("ZW");
    }
    if (sub == u"v")
        return QStringLiteral("ZV,") + QString::number(sensors_.zeroDac());
    return error(kErrUnknown);
}

QString Instrument::backDoor(const Command& c)
{
    // Exactly three fields are required, compared after trimming.
    if (c.fields.size() != 3 || c.field(1) != u"4615" || c.field(2) != u"6")
        return error(kErrArgument);
    backDoorOpen_ = true;
    return QStringLiteral("BackDoorEnabled: Y");
}

QString Instrument::memoryRead(const Command& c)
{
    const std::optional<int> location = wholeArgument(c.field(1));
    // Exactly one argument is allowed. Unknown locations make `read` return nothing, which becomes
    // Error#2.
    if (!location || c.fields.size() != 2)
        return error(kErrArgument);
    if (*location == kBackDoorLocation)
        return backDoorOpen_ ? QStringLiteral("1") : QStringLiteral("0");
    return memory_.read(*location).value_or(error(kErrArgument));
}

QString Instrument::memoryWrite(const Command& c)
{
    const std::optional<int> location = wholeArgument(c.field(1));
    if (!location || c.fields.size() < 3)
        return error(kErrArgument);
    // The value is everything after the location's comma, commas and trailing blanks included.
    const QString value = c.after(2);
    // The acknowledgement echoes the raw value but reformats the location, so "mw,05,x" acks
    // "MW,5,x".
    const QString ack = QStringLiteral("MW,") + QString::number(*location) + u',' + value;
    if (*location == kBackDoorLocation) {
        const QString v = value.trimmed();
        if (v != u"0" && v != u"1")
            return error(kErrArgument);
        // Location 1000 is taken whether the door is open or closed.
        backDoorOpen_ = v == u"1";
        return ack;
    }
    if (!Memory::exists(*location))
        return error(kErrArgument);
    // Descriptive cells can be written with the door closed; every other cell needs it open.
    if (!backDoorOpen_ && !Memory::isDescriptive(*location))
        return error(kErrDoorClosed);
    return setCell(*location, value, ack);
}

QString Instrument::converterRead(const Command& c)
{
    if (!backDoorOpen_)
        return error(kErrDoorClosed);
    const std::optional<int> channel = wholeArgument(c.field(1));
    // An unparsable channel compares unequal to every number and reaches the default Error#2.
    const bool needsOption = channel == 1 || channel == 8 || channel == 10;
    if (needsOption && !hasOption())
        return error(kErrNoOption);
    using N = Sensors::Noise;
    switch (channel.value_or(-1)) {
    case 1:
        return QStringLiteral("TIn=") + QString::number(sensors_.temperatureCounts(N::On));
    case 2:
        // Channels 2 and 7 both report the same noisy flow counts, rounded.
        return QStringLiteral("Avg:") + QString::number(std::lround(sensors_.flowCounts(N::On)));
    case 4:
        return QStringLiteral("ZeroDAC=") + QString::number(sensors_.zeroDac());
    case 7:
        return QStringLiteral("Comp=") + QString::number(std::lround(sensors_.flowCounts(N::On)));
    case 8:
        return QStringLiteral("TPFS=") + nxf::fixed(sensors_.temperatureFraction(N::On), 4);
    case 9:
        return QStringLiteral("Res=") + nxf::fixed(sensors_.sensorResistance(N::On), 1) + QStringLiteral(" Ohm");
    case 10:
        return QStringLiteral("PIn=") + QString::number(sensors_.pressureCounts(N::On)) + QStringLiteral(" counts");
    default:
        return error(kErrArgument);
    }
}

QString Instrument::converterWrite(const Command& c)
{
    if (!backDoorOpen_)
        return error(kErrDoorClosed);
    const std::optional<int> channel = wholeArgument(c.field(1));
    const bool needsOption = channel == 2 || channel == 3 || channel == 6;
    if (needsOption && !hasOption())
        return error(kErrNoOption);
    const int ch = channel.value_or(-1);
    // Channel 4 takes "D" or "N" in either case and echoes it uppercased.
    if (ch == 4) {
        const QString sub = c.field(2).toUpper();
        if (sub != u"D" && sub != u"N")
            return error(kErrArgument);
        outputUpdateDisabled_ = sub == u"D";
        return QStringLiteral("DisableUpdate: ") + sub;
    }
    if (ch >= 0 && ch <= 3) {
        const std::optional<int> counts = countsArgument(c.field(2));
        if (!counts)
            return error(kErrArgument);
        // Channel 0 is the sensor's zero DAC. Channels 1 to 3 are stored in `dacCounts_` at the
        // same index.
        if (ch == 0) {
            sensors_.setZeroDac(*counts);
            return QStringLiteral("ZeroDAC: ") + QString::number(*counts);
        }
        dacCounts_[ch] = *counts;
        return QStringLiteral("DAC%1: %2").arg(ch).arg(*counts);
    }
    if (ch == 5 || ch == 6) {
        const std::optional<double> v = numberArgument(c.field(2));
        // Empty text is rejected explicitly because it would parse as 0. The range is 0 to 1
        // inclusive, and channel 5 or 6 maps to slot 0 or 1.
        if (c.field(2).isEmpty() || !v || *v < 0.0 || *v > 1.0)
            return error(kErrArgument);
        outputPfs_[ch - 5] = *v;
        return (ch == 5 ? QStringLiteral("FlowPFS: ") : QStringLiteral("TempPFS: ")) + nxf::text(*v);
    }
    return error(kErrArgument);
}

} // namespace nxf::sim
