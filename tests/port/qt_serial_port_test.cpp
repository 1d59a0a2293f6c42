// The adapter against a real pseudo-terminal: the test holds the master side, the adapter opens
// the other end by the path stored for Com1.
#include "port/qt_serial_port.h"

#include "common/event_wait.h"
#include "port/port_controller.h"
#include "port/settings_store.h"
#include "support/fake_clock.h"
#include "support/scripted_prompts.h"

#include <QFile>

#include <QSocketNotifier>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace nxf;
using namespace nxf::test;

namespace {

// The test reads and writes the master end; the adapter opens the slave end named by path. The
// slave is also held open here as peer, so its line settings can be read back. If any setup step
// fails, path stays empty, and SetUp stops the test on that.
class Pty {
public:
    Pty()
    {
        // O_NONBLOCK lets the read loop in receive() stop with -1 once nothing is pending, instead
        // of blocking the event loop.
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        path = QString::fromLocal8Bit(ptsname(master));
        // Kept open so the line stays up between the adapter's opens; raw, so nothing is echoed.
        peer = ::open(ptsname(master), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(peer, &t);
        cfmakeraw(&t);
        tcsetattr(peer, TCSANOW, &t);
    }
    ~Pty()
    {
        hangUp();
        if (peer >= 0)
            ::close(peer);
    }
    // A short write fails the test. With master nonblocking, a write larger than the pty can
    // buffer would come back short.
    void send(const QByteArray& bytes) const
    {
        ASSERT_EQ(::write(master, bytes.constData(), bytes.size()), bytes.size());
    }
    // What the adapter wrote, waiting in the event loop until `count` bytes have come.
    QByteArray receive(qsizetype count) const
    {
        // Bytes accumulate across notifier wake-ups, so the result may hold more than count bytes.
        // The waitUntil result is not checked: after the 5000 ms limit, whatever arrived is
        // returned, and the caller's comparison fails.
        QByteArray got;
        QSocketNotifier readable(master, QSocketNotifier::Read);
        auto take = [&] {
            char buf[256];
            // Drains everything available on each wake-up. The loop ends when read returns 0 or
            // -1, the latter for EAGAIN when the pty is empty.
            for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
                got.append(buf, n);
            return got.size() >= count;
        };
        waitUntil(&readable, &QSocketNotifier::activated, take, 5000);
        return got;
    }
    // Read through peer: terminal settings belong to the slave device, not to one descriptor, so
    // this shows what the adapter applied through its own descriptor.
    termios lineSettings() const
    {
        termios t{};
        tcgetattr(peer, &t);
        return t;
    }
    // Closing the master is a hang-up for the slave side. Setting -1 keeps the destructor from
    // closing it a second time.
    void hangUp()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }

    int master = -1;
    int peer = -1;
    QString path;
};

// Member order matters. pty and dir exist before store uses dir's path, and store exists before
// port is built on it. Destruction runs in reverse, so port goes first.
class QtSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(pty.path.isEmpty());
        // Com1 is the default port number, so a plain port.open() opens this pty.
        store.setPortPath(1, pty.path);
        // Every notification code is logged. On DataReceived the adapter's buffer is drained into
        // received, so chunks from separate reads concatenate.
        QObject::connect(&port, &SerialPort::notification, [this](int code) {
            codes.push_back(code);
            if (code == PortEvent::DataReceived)
                received += port.readAll();
        });
        QObject::connect(&port, &SerialPort::closed, [this] { ++closedCount; });
    }
    int count(int code) const { return int(std::count(codes.begin(), codes.end(), code)); }

    Pty pty;
    QTemporaryDir dir;
    SettingsStore store{std::make_unique<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat)};
    QtSerialPort port{store};
    std::vector<int> codes;
    QByteArray received;
    int closedCount = 0;
};

} // namespace

TEST_F(QtSerialPortTest, StartsWithTheDefaultConfiguration)
{
    EXPECT_EQ(port.portNumber(), 1);
    EXPECT_EQ(port.settings(), "9600,N,8,1");
    EXPECT_EQ(port.handshaking(), 0);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(QtSerialPortTest, ReceivedBytesArriveWithDataReceivedNotifications)
{
    ASSERT_TRUE(port.open()) << port.lastError().toStdString();
    pty.send("!0A,TZ\r");
    // Two separate sends check that data split across reads still arrives whole and in order.
    pty.send("\n>");
    EXPECT_TRUE(waitUntil(
        &port, &SerialPort::notification, [&] { return received == "!0A,TZ\r\n>"; }, 5000));
    EXPECT_GE(count(PortEvent::DataReceived), 1);
}

TEST_F(QtSerialPortTest, WrittenBytesReachTheLineAndReportTheDrain)
{
    ASSERT_TRUE(port.open());
    port.write("t,r\r");
    // The drain is told on the event loop, never from inside write().
    EXPECT_EQ(count(PortEvent::TransmitDrained), 0);
    EXPECT_TRUE(waitUntil(
        &port, &SerialPort::notification, [&] { return count(PortEvent::TransmitDrained) > 0; }, 5000));
    // After the drain nothing is queued, and the line carries exactly the four bytes written.
    EXPECT_EQ(port.bytesToWrite(), 0);
    EXPECT_EQ(pty.receive(4), "t,r\r");
}

TEST_F(QtSerialPortTest, WritesTheDriverCannotTakeAtOnceArriveWholeAndInOrder)
{
    ASSERT_TRUE(port.open());
    std::vector<qint64> queuedAtDrain;
    // Records the queue length at each TransmitDrained, to prove a drain is only told once the
    // queue is empty.
    QObject::connect(&port, &SerialPort::notification, [&](int code) {
        if (code == PortEvent::TransmitDrained)
            queuedAtDrain.push_back(port.bytesToWrite());
    });
    // A short write, then far more than a pty buffers: most of it waits in the port's queue.
    QByteArray big(300 * 1024, 'a');
    // A repeating a..z pattern, so a dropped, repeated or reordered chunk changes the content.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char('a' + i % 26);
    port.write("t,r\r");
    port.write(big);
    // An empty write between the others must neither disturb the order nor add bytes.
    port.write("");
    EXPECT_GT(port.bytesToWrite(), 0);
    // Even with the pty's buffer emptied, a later write comes after everything queued.
    QByteArray got = pty.receive(64 * 1024);
    port.write("!0A,TZ\r");
    const QByteArray expected = "t,r\r" + big + "!0A,TZ\r";
    // expected is 4 + 307200 + 7 = 307211 bytes; only the part not yet read is requested.
    got += pty.receive(expected.size() - got.size());
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(waitUntil(
        &port, &SerialPort::notification, [&] { return !queuedAtDrain.empty(); }, 5000));
    for (const qint64 queued : queuedAtDrain)
        EXPECT_EQ(queued, 0) << "a drain was told while bytes were still queued";
}

TEST_F(QtSerialPortTest, ALineWithoutModemSignalsStaysQuiet)
{
    ASSERT_TRUE(port.open());
    pauseEvents(400); // several modem-line polls
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(port.isOpen());
}

// The three refusals a Linux user meets, made real: a path with nothing behind it, a device another
// program holds, a device this user may not open. Each attempt to open shows one message that names
// the device and what to do, and leaves the port, its indicators and the stored settings as they were.
TEST_F(QtSerialPortTest, ARefusedOpenIsExplainedAndChangesNothing)
{
    // holder keeps the default Com1, which maps to pty.path. So the busy case, with Com2 mapped to
    // the same path, meets a device already open.
    QtSerialPort holder(store); // another program with the same device open
    QFile noAccess(dir.filePath("ttyNOACCESS"));
    ASSERT_TRUE(noAccess.open(QIODevice::WriteOnly));
    noAccess.close();
    // Removes every permission bit, so a non-root user cannot open the file.
    ASSERT_TRUE(noAccess.setPermissions({}));
    struct Case {
        const char* name;
        QString path;
        std::function<bool()> setUp;
        QString says;
    } cases[] = {
        {"missing", dir.filePath("no-such-tty"), [] { return true; },
         "there is no device at " + dir.filePath("no-such-tty")},
        {"busy", pty.path, [&] { return holder.open(); }, pty.path + " is in use by another program"},
        {"no permission", noAccess.fileName(), [] { return ::geteuid() != 0; },
         "permission denied for " + noAccess.fileName()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the permission case can decline, because root (euid 0) may open the file anyway.
        if (!c.setUp()) {
            std::cout << "  (" << c.name << " not checked: root may open any device)\n";
            continue;
        }
        store.setPortPath(2, c.path);
        ASSERT_TRUE(port.setPortNumber(2));
        ScriptedPrompts prompts;
        FakeClock clock;
        // A fresh controller, prompts and clock for each case, so prompts.asked and indicators
        // hold only this case's attempts.
        PortController controller(port, store, prompts, clock);
        std::vector<bool> indicators;
        QObject::connect(&controller, &PortController::openIndicatorsChanged,
                         [&](bool open) { indicators.push_back(open); });

        // Both entry points are tried, and each must show its own message. That is why two prompts
        // and two false indicator reports are expected.
        EXPECT_FALSE(controller.toggleOpen());
        EXPECT_FALSE(controller.ensureOpen());
        EXPECT_FALSE(port.isOpen());
        ASSERT_EQ(prompts.asked.size(), 2u);
        for (const auto& a : prompts.asked) {
            EXPECT_TRUE(a.text.startsWith("Cannot open Com2: ")) << a.text.toStdString();
            EXPECT_TRUE(a.text.contains(c.says)) << a.text.toStdString();
            EXPECT_EQ(a.icon, PromptIcon::Exclamation);
        }
        EXPECT_EQ(indicators, std::vector<bool>({false, false}));
        EXPECT_FALSE(controller.findChild<QTimer*>("Timer1")->isActive());
        EXPECT_EQ(port.portNumber(), 2);
        EXPECT_EQ(port.settings(), "9600,N,8,1");
        EXPECT_EQ(store.portPath(2), c.path);
        // A refused open must not save CommPort.
        EXPECT_TRUE(store.text(SettingKey::CommPort).isEmpty());
        // Lets queued events run, so a late notification or closed signal would be caught.
        pauseEvents(10);
        EXPECT_TRUE(codes.empty());
        EXPECT_EQ(closedCount, 0);
        // Releases the device held for the busy case before the next case.
        holder.close();
    }
}

TEST_F(QtSerialPortTest, PortNumberIsOneToSixteenAndFixedWhileOpen)
{
    // 0, 17 and -1 cover both ends of the range and a negative value.
    for (int bad : {0, 17, -1}) {
        EXPECT_FALSE(port.setPortNumber(bad));
        EXPECT_TRUE(port.lastError().contains("Com1 to Com16")) << port.lastError().toStdString();
    }
    EXPECT_TRUE(port.setPortNumber(16));
    EXPECT_TRUE(port.setPortNumber(1));
    ASSERT_TRUE(port.open());
    // While open, both changing the number and a second open are refused with the same text, and
    // the number stays 1.
    EXPECT_FALSE(port.setPortNumber(2));
    EXPECT_EQ(port.lastError(), "Port already open");
    EXPECT_EQ(port.portNumber(), 1);
    EXPECT_FALSE(port.open());
    EXPECT_EQ(port.lastError(), "Port already open");
}

TEST_F(QtSerialPortTest, SettingsAreValidated)
{
    struct Case {
        QString text;
        QString reported;
        QString errorPart;
    } cases[] = {
        {"19200,e,7,2", "19200,E,7,2", {}},
        {" 4800 , O , 8 , 1 ", "4800,O,8,1", {}},
        {"256000,m,5,1", "256000,M,5,1", {}},
        {"110,S,6,2", "110,S,6,2", {}},
        {"9600,N,4,1", {}, "4 data bits are not supported"},
        {"9600,N,9,1", {}, "Invalid data bits \"9\""},
        {"0,N,8,1", {}, "Invalid speed \"0\""},
        {"fast,N,8,1", {}, "Invalid speed \"fast\""},
        {"9600,X,8,1", {}, "Invalid parity \"X\""},
        {"9600,N,8,3", {}, "Invalid stop bits \"3\""},
        {"9600,N,8", {}, "Invalid port settings \"9600,N,8\""},
        {"", {}, "Invalid port settings"},
#ifndef Q_OS_WIN
        {"9600,N,8,1.5", {}, "1.5 stop bits are not supported"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Each case starts from a known value, so a rejected case can show the settings stayed
        // exactly as they were.
        ASSERT_TRUE(port.setSettings("1200,N,8,1"));
        EXPECT_EQ(port.setSettings(c.text), c.errorPart.isEmpty());
        if (c.errorPart.isEmpty()) {
            // Accepted text comes back normalised: spaces trimmed and parity upper-cased, for
            // example " 4800 , O , 8 , 1 " becomes "4800,O,8,1".
            EXPECT_EQ(port.settings(), c.reported);
        } else {
            EXPECT_TRUE(port.lastError().contains(c.errorPart)) << port.lastError().toStdString();
            EXPECT_EQ(port.settings(), "1200,N,8,1");
        }
    }
}

TEST_F(QtSerialPortTest, SettingsAndHandshakingApplyAtOnceWhileOpen)
{
    ASSERT_TRUE(port.open());
    // A pty keeps speed and stop bits (it forces 8 data bits and drops parity), so those are checked.
    ASSERT_TRUE(port.setSettings("19200,n,8,2")) << port.lastError().toStdString();
    EXPECT_EQ(port.settings(), "19200,N,8,2");
    termios t = pty.lineSettings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    EXPECT_TRUE(t.c_cflag & CSTOPB);

    struct Case {
        int handshaking;
        bool rtsCts;
        bool xonXoff;
    } cases[] = {
        {Handshake::XonXoff, false, true},
        {Handshake::Rts, true, false},
        {Handshake::XonRts, true, false},
        {Handshake::None, false, false},
    };
    // On the line, XonRts shows only RTS/CTS, not IXON. The last case, None, clears both flags.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handshaking);
        ASSERT_TRUE(port.setHandshaking(c.handshaking));
        t = pty.lineSettings();
        EXPECT_EQ(bool(t.c_cflag & CRTSCTS), c.rtsCts);
        EXPECT_EQ(bool(t.c_iflag & IXON), c.xonXoff);
    }
    // After the loop handshaking is None; a rejected 4 must leave it there.
    EXPECT_FALSE(port.setHandshaking(4));
    EXPECT_TRUE(port.lastError().contains("Invalid handshaking 4"));
    EXPECT_EQ(port.handshaking(), Handshake::None);
    // Changing settings and handshaking while open raises no notifications.
    EXPECT_TRUE(codes.empty());
}

TEST_F(QtSerialPortTest, SettingsMadeWhileClosedApplyAtOpen)
{
    ASSERT_TRUE(port.setSettings("2400,N,8,2"));
    ASSERT_TRUE(port.setHandshaking(Handshake::Rts));
    ASSERT_TRUE(port.open()) << port.lastError().toStdString();
    const termios t = pty.lineSettings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B2400));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
}

TEST_F(QtSerialPortTest, CloseReportsOnce)
{
    ASSERT_TRUE(port.open());
    port.close();
    // The second close, on a closed port, must not emit closed again.
    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(closedCount, 1);
}

TEST_F(QtSerialPortTest, AVanishedDeviceClosesThePortAndIsReportedLostOnce)
{
    QStringList lost;
    QObject::connect(&port, &SerialPort::lost, [&](const QString& reason) { lost << reason; });
    ASSERT_TRUE(port.open());
    EXPECT_EQ(port.devicePath(), pty.path);
    // Closing the master makes the adapter's next read fail on the slave, as an unplugged device
    // would.
    pty.hangUp();
    EXPECT_TRUE(waitUntil(
        &port, &SerialPort::closed, [&] { return !port.isOpen(); }, 5000));
    pauseEvents(200);
    // The loss is reported only through lost and closed.
    EXPECT_TRUE(codes.empty()); // a loss, not a port error
    EXPECT_EQ(closedCount, 1);
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost[0], port.lastError());
    // A hang-up reads as end of input or as an input/output error, whatever error the system
    // held last; the message says what happened rather than that text.
    EXPECT_TRUE(port.lastError().startsWith("Com1 (" + pty.path + "): the device ")) << port.lastError().toStdString();
    // "ermission" matches both "Permission" and "permission".
    EXPECT_FALSE(port.lastError().contains("ermission"));
}
