/*
 * Wraps a QSerialPort behind the SerialPort interface and translates between the settings text and
 * QSerialPort values. Port number, line settings and handshaking are kept in members while the
 * port is closed, and applied to the device by open() or at once when it is already open. If a
 * change is refused, the configuration in force is put back. Errors the class raises itself while
 * configuring or querying are muted through quiet_ and reported by return value and lastError().
 * Errors that arrive later are turned into notification() or lost(). While the port is open, a
 * timer compares the modem lines with the previous sample.
 */
#include "port/qt_serial_port.h"

#include "port/open_failure.h"
#include "port/settings_store.h"
#include "port/settings_string.h"

#include <limits>

namespace nxf {

namespace {

constexpr int ModemPollMs = 100;

const QString SettingsShape = QStringLiteral("speed,parity,data bits,stop bits");

// None, and any number outside the four handshake values, falls through to no flow control.
QSerialPort::FlowControl flowControlFor(int handshaking)
{
    switch (handshaking) {
    case Handshake::XonXoff:
        return QSerialPort::SoftwareControl;
    case Handshake::Rts:
    case Handshake::XonRts:
        return QSerialPort::HardwareControl;
    default:
        return QSerialPort::NoFlowControl;
    }
}

// Runs `body` with the port's own error notifications held back, for operations whose result
// the caller reports.
template <typename F> auto quietly(bool& quiet, F body)
{
    // Puts back the earlier flag rather than false, so a quiet span that encloses this one is not
    // ended early.
    const bool was = quiet;
    quiet = true;
    auto result = body();
    quiet = was;
    return result;
}

} // namespace

// Traced with "9600,n,8,1": speed 9600, parity upper-cased to "N" giving NoParity, Data8, OneStop.
// Each field is checked in order, and the first bad one decides the message.
std::optional<LineSettings> parseLineSettings(const QString& settings, QString* error)
{
    auto refuse = [&](const QString& why) -> std::optional<LineSettings> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const std::optional<SettingsParts> f = splitSettings(settings);
    if (!f)
        return refuse(QStringLiteral("Invalid port settings \"%1\": expected %2, for example 9600,N,8,1.")
                          .arg(settings, SettingsShape));
    LineSettings s;
    bool ok = false;
    // The speed is read as 64-bit so that a value above the qint32 range, such as 3000000000, is
    // refused instead of wrapping to a negative rate.
    const qlonglong speed = f->speed.toLongLong(&ok);
    if (!ok || speed <= 0 || speed > std::numeric_limits<qint32>::max())
        return refuse(QStringLiteral("Invalid speed \"%1\": it must be a positive whole number.").arg(f->speed));
    s.baudRate = qint32(speed);

    const QString parity = f->parityLetter.toUpper();
    if (parity == u"E")
        s.parity = QSerialPort::EvenParity;
    else if (parity == u"O")
        s.parity = QSerialPort::OddParity;
    else if (parity == u"N")
        s.parity = QSerialPort::NoParity;
    else if (parity == u"M")
        s.parity = QSerialPort::MarkParity;
    else if (parity == u"S")
        s.parity = QSerialPort::SpaceParity;
    else
        return refuse(QStringLiteral("Invalid parity \"%1\": use E, O, N, M or S.").arg(f->parityLetter));

    const QString& data = f->dataBits;
    const int dataBits = data.toInt(&ok);
    if (!ok || dataBits < 4 || dataBits > 8)
        return refuse(QStringLiteral("Invalid data bits \"%1\": use 5, 6, 7 or 8.").arg(data));
    // Four passes the range check only to get this more specific message.
    if (dataBits == 4)
        return refuse(QStringLiteral("4 data bits are not supported by this port; use 5, 6, 7 or 8."));
    // The cast is valid because QSerialPort::Data5..Data8 have the values 5..8.
    s.dataBits = QSerialPort::DataBits(dataBits);

    const QString& stop = f->stopBits;
    if (stop == u"1")
        s.stopBits = QSerialPort::OneStop;
    else if (stop == u"2")
        s.stopBits = QSerialPort::TwoStop;
    else if (stop == u"1.5") {
#ifdef Q_OS_WIN
        s.stopBits = QSerialPort::OneAndHalfStop;
#else
        // The serial driver here has no 1.5 stop bits; Qt would quietly send 1.
        return refuse(QStringLiteral("1.5 stop bits are not supported on this system; use 1 or 2."));
#endif
    } else
        return refuse(QStringLiteral("Invalid stop bits \"%1\": use 1, 1.5 or 2.").arg(stop));
    return s;
}

// Produces text that parseLineSettings reads back to the same values. For example, 19200,
// EvenParity, Data7, OneAndHalfStop gives "19200,E,7,1.5". NoParity and any unlisted parity give
// "N", and any stop value other than 2 or 1.5 gives "1".
QString lineSettingsText(const LineSettings& s)
{
    QChar parity = u'N';
    switch (s.parity) {
    case QSerialPort::EvenParity:
        parity = u'E';
        break;
    case QSerialPort::OddParity:
        parity = u'O';
        break;
    case QSerialPort::MarkParity:
        parity = u'M';
        break;
    case QSerialPort::SpaceParity:
        parity = u'S';
        break;
    default:
        break;
    }
    const QString stop = s.stopBits == QSerialPort::TwoStop          ? QStringLiteral("2")
                         : s.stopBits == QSerialPort::OneAndHalfStop ? QStringLiteral("1.5")
                                                                     : QStringLiteral("1");
    return QStringLiteral("%1,%2,%3,%4").arg(s.baudRate).arg(parity).arg(int(s.dataBits)).arg(stop);
}

QtSerialPort::QtSerialPort(const SettingsStore& store, QObject* parent) : SerialPort(parent), store_(store)
{
    // The member becomes a QObject child of this object, so it moves threads with it.
    port_.setParent(this);
    modemPoll_.setInterval(ModemPollMs);
    connect(&modemPoll_, &QTimer::timeout, this, &QtSerialPort::pollModemLines);
    connect(&port_, &QSerialPort::readyRead, this, [this] { emit notification(PortEvent::DataReceived); });
    connect(&port_, &QSerialPort::bytesWritten, this, [this] {
        // bytesWritten fires for each chunk, so TransmitDrained is emitted only when the write
        // buffer is empty.
        if (port_.bytesToWrite() == 0)
            emit notification(PortEvent::TransmitDrained);
    });
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

QtSerialPort::~QtSerialPort()
{
    // No notifications from a half-destroyed object.
    port_.disconnect(this);
    port_.close();
}

bool QtSerialPort::fail(const QString& text)
{
    error_ = text;
    return false;
}

QString QtSerialPort::devicePath() const { return store_.portPath(number_); }

bool QtSerialPort::setPortNumber(int number)
{
    // The device path is looked up from the number at open(), so changing the number while open
    // would leave number and device out of step.
    if (isOpen())
        return fail(QStringLiteral("Port already open"));
    if (number < 1 || number > SettingsStore::PortCount)
        return fail(
            QStringLiteral("Invalid port number %1: choose Com1 to Com%2.").arg(number).arg(SettingsStore::PortCount));
    number_ = number;
    return true;
}

bool QtSerialPort::setSettings(const QString& settings)
{
    QString why;
    const auto parsed = parseLineSettings(settings, &why);
    if (!parsed)
        return fail(why);
    // On a closed port the parsed settings are only stored and are applied at the next open(). On
    // an open port they are stored only if the device took them.
    if (isOpen() && !apply(*parsed, handshaking_)) {
        restore();
        return false;
    }
    line_ = *parsed;
    return true;
}

bool QtSerialPort::setHandshaking(int handshaking)
{
    if (handshaking < Handshake::None || handshaking > Handshake::XonRts)
        return fail(QStringLiteral("Invalid handshaking %1: use 0 (none) to 3 (Xon/RTS).").arg(handshaking));
    // The same rule as setSettings: stored only once an open device has accepted the value.
    if (isOpen() && !apply(line_, handshaking)) {
        restore();
        return false;
    }
    handshaking_ = handshaking;
    return true;
}

void QtSerialPort::restore()
{
    // Back to the configuration in force, keeping the reason the new one was refused.
    const QString why = error_;
    // Re-applying can fail too and would overwrite error_, hence the saved reason.
    apply(line_, handshaking_);
    error_ = why;
}

bool QtSerialPort::apply(const LineSettings& s, int handshaking)
{
    // The && chain stops at the first setter that fails, so errorString() describes that step. Any
    // setters after it are not tried.
    const bool ok = quietly(quiet_, [&] {
        port_.clearError();
        return port_.setBaudRate(s.baudRate) && port_.setParity(s.parity) && port_.setDataBits(s.dataBits)
               && port_.setStopBits(s.stopBits) && port_.setFlowControl(flowControlFor(handshaking));
    });
    if (!ok)
        fail(QStringLiteral("Cannot apply the settings %1 to Com%2 (%3): %4")
                 .arg(lineSettingsText(s))
                 .arg(number_)
                 .arg(devicePath(), port_.errorString()));
    // Clears the error left by a failed setter, so the next real error is raised afresh instead of
    // being masked.
    port_.clearError();
    return ok;
}

bool QtSerialPort::open()
{
    if (isOpen())
        return fail(QStringLiteral("Port already open"));
    const QString path = devicePath();
    // Reading the path again at each open means a path changed in the store takes effect the next
    // time the port opens.
    port_.setPortName(path);
    const bool opened = quietly(quiet_, [&] {
        port_.clearError();
        return port_.open(QIODevice::ReadWrite);
    });
    if (!opened) {
        fail(openFailureText(number_, path, port_.error(), port_.errorString(), probeDevice(deviceSystemPath(path))));
        port_.clearError();
        return false;
    }
    if (!apply(line_, handshaking_)) {
        // port_ is closed directly rather than through close(), so no closed() is emitted for a
        // port that never finished opening.
        port_.close();
        return false;
    }
    // This first sample is the baseline pollModemLines compares against. A device that cannot
    // report its lines leaves an error here, and polling is then not started.
    lines_ = quietly(quiet_, [&] {
        port_.clearError();
        return port_.pinoutSignals();
    });
    if (port_.error() == QSerialPort::NoError)
        modemPoll_.start();
    port_.clearError();
    return true;
}

void QtSerialPort::close()
{
    // The timer is stopped even when the device is already closed. closed() is emitted only when a
    // device was actually open.
    modemPoll_.stop();
    if (!port_.isOpen())
        return;
    port_.close();
    emit closed();
}

void QtSerialPort::write(const QByteArray& bytes)
{
    if (isOpen())
        port_.write(bytes);
}

QByteArray QtSerialPort::readAll() { return port_.readAll(); }

void QtSerialPort::onError(QSerialPort::SerialPortError error)
{
    // Errors raised during configuration are answered by return values, and errors after close
    // have no port to report on.
    if (quiet_ || error == QSerialPort::NoError || !port_.isOpen())
        return;
    reportFailure(error, port_.errorString());
}

void QtSerialPort::reportFailure(QSerialPort::SerialPortError error, const QString& reason)
{
    const QString path = devicePath();
    // Cleared first, so the same error is not delivered again while this report runs.
    port_.clearError();
    // A device that is gone or broken would raise the same error on every pass while left open.
    // It is reported as lost, for the port to be opened again once it is back, rather than as a
    // port error. The system's text for a hang-up is whatever error came last, so it is not told.
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError || error == QSerialPort::WriteError) {
        const QString what = error == QSerialPort::ResourceError ? QStringLiteral("the device went away")
                             : error == QSerialPort::ReadError
                                 ? QStringLiteral("the device could not be read (unplugged or hung up)")
                                 : QStringLiteral("the device could not be written (unplugged or hung up)");
        error_ = QStringLiteral("Com%1 (%2): %3").arg(number_).arg(path, what);
        // close() emits closed() before lost(), and error_ already holds the reason when either
        // signal is received.
        close();
        emit lost(error_);
        return;
    }
    error_ = QStringLiteral("Com%1 (%2): %3").arg(number_).arg(path, reason);
    emit notification(PortEvent::Unknown);
}

void QtSerialPort::pollModemLines()
{
    const auto now = quietly(quiet_, [&] {
        port_.clearError();
        return port_.pinoutSignals();
    });
    // Only ResourceError means the device is gone. Any other failure means the lines cannot be
    // read, and polling stops quietly.
    const auto failed = port_.error();
    if (failed == QSerialPort::ResourceError) {
        reportFailure(failed, port_.errorString());
        return;
    }
    port_.clearError();
    if (failed != QSerialPort::NoError) {
        // The device cannot report its lines after all; stop asking.
        modemPoll_.stop();
        return;
    }
    // Example: lines_ = CTS|DSR and now = DSR|RI give changed = CTS|RI, which emits CtsChanged and
    // then Ring.
    const auto changed = now ^ lines_;
    lines_ = now;
    if (changed & QSerialPort::ClearToSendSignal)
        emit notification(PortEvent::CtsChanged);
    if (changed & QSerialPort::DataSetReadySignal)
        emit notification(PortEvent::DsrChanged);
    if (changed & QSerialPort::DataCarrierDetectSignal)
        emit notification(PortEvent::CdChanged);
    // Ring is emitted only when RI goes from off to on; the line dropping again emits nothing.
    if ((changed & QSerialPort::RingIndicatorSignal) && (now & QSerialPort::RingIndicatorSignal))
        emit notification(PortEvent::Ring);
}

} // namespace nxf
