// The real nxf-sim program on its pty, driven with plain POSIX I/O.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long a test waits for a reply, and how long it listens before it calls a line silent.
constexpr int kReplyWaitMs = 5'000;
// A read given this wait that comes back empty is taken as silence, so a reply due later than this
// would go unseen by tests that expect none.
constexpr int kSilenceWaitMs = 300;

// Runs the program named by NXF_SIM and asks it to link its pty at a path inside a private
// temporary directory. dir is declared before linkPath, so it exists when linkPath is built from
// it; reordering these members would build the path from an unconstructed directory.
class Simulator {
public:
    Simulator() : linkPath(dir.filePath(QStringLiteral("nxf-line"))) {}
    // The default constructor leaves the program unstarted, so a test can first put something at
    // linkPath and then call start.
    explicit Simulator(const QStringList& arguments) : Simulator() { start(arguments); }

    void start(const QStringList& arguments)
    {
        // The link option always comes first, followed by the test's own arguments.
        process.start(qEnvironmentVariable("NXF_SIM"), QStringList{QStringLiteral("--link"), linkPath} + arguments);
    }

    // Destruction runs this body before the members go, so the program is killed and reaped before
    // the temporary directory holding its link is removed.
    ~Simulator()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // The next line the program prints: "nxf-sim: serving on ..." when it serves.
    QByteArray servingLine() { return nextLine(); }
    // Consumes one printed line, so a test calls either serving or servingLine once per expected
    // banner, not both.
    bool serving() { return servingLine().startsWith("nxf-sim: serving on /dev/"); }
    QByteArray nextLine()
    {
        // Waits in steps of up to kReplyWaitMs while no whole line is buffered; if a wait brings
        // no data, readLine returns whatever is there, possibly a partial or empty line, and
        // trimmed strips the line end.
        while (!process.canReadLine() && process.waitForReadyRead(kReplyWaitMs)) {
        }
        return process.readLine().trimmed();
    }

    QTemporaryDir dir;
    const QString linkPath;
    QProcess process;
};

// The terminal's end of the line.
class Port {
public:
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal. Raw mode stops the
    // terminal driver from echoing or translating CR and LF, so the exact bytes of commands and
    // replies pass through. A failed open leaves fd negative, which the tests check.
    explicit Port(const QString& path) : fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY))
    {
        termios t{};
        // If the attributes cannot be read the port is left as opened.
        if (fd >= 0 && ::tcgetattr(fd, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(fd, TCSANOW, &t);
        }
    }
    ~Port()
    {
        if (fd >= 0)
            ::close(fd);
    }

    void send(const QByteArray& bytes)
    {
        // A short or failed write fails the test at this point; the assertion only returns from
        // send, so the caller goes on.
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    }

    // Everything received up to and including the next LF, or what came within the wait.
    QByteArray readLine(int waitMs = kReplyWaitMs)
    {
        QByteArray got;
        pollfd p{fd, POLLIN, 0};
        // Reads one byte at a time so it never consumes anything after the LF; the next reply
        // stays queued in the pty for the following readLine. The wait restarts for each byte, so
        // a slowly trickling reply can take longer than waitMs in total. A poll timeout or error
        // ends the loop with what was gathered.
        while (!got.endsWith('\n') && ::poll(&p, 1, waitMs) > 0) {
            char c;
            if (::read(fd, &c, 1) != 1)
                break;
            got += c;
        }
        return got;
    }

    QByteArray exchange(const QByteArray& command)
    {
        send(command);
        return readLine();
    }

    // The other end of the line closed: a hang-up, or a read that finds no more line.
    bool hungUp(int waitMs = kReplyWaitMs)
    {
        // No event within the wait means the line is still up.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0)
            return false;
        char c;
        // A hang-up or error flag counts as closed; otherwise one byte is read, and end of file or
        // a read error also counts. If a data byte arrives instead, it is consumed and the result
        // is false.
        return (p.revents & (POLLHUP | POLLERR)) != 0 || ::read(fd, &c, 1) <= 0;
    }

    int fd;
};

// Marks the test skipped when NXF_SIM is unset or empty.
void requireSimulator()
{
    if (qEnvironmentVariableIsEmpty("NXF_SIM"))
        GTEST_SKIP() << "NXF_SIM is not set";
}

} // namespace

TEST(NxfSimProgramTest, ServesAnRs485BusOnItsLink)
{
    requireSimulator();
    // Three instruments on an RS-485 line, one written in lower case and one told to stay silent.
    Simulator sim({QStringLiteral("--rs485"), QStringLiteral("0A,0b,1F"), QStringLiteral("--silent"),
                   QStringLiteral("1F"), QStringLiteral("--no-noise")});
    const QByteArray serving = sim.servingLine();
    ASSERT_TRUE(serving.startsWith("nxf-sim: serving on /dev/")) << serving.constData();
    // The printed banner and the symbolic link must name the same /dev/ pty.
    EXPECT_EQ(QFileInfo(sim.linkPath).symLinkTarget().toUtf8(), serving.mid(serving.indexOf("/dev/")));

    {
        Port port(sim.linkPath);
        ASSERT_GE(port.fd, 0);
        EXPECT_EQ(port.exchange("!0A,t,r\r"), QByteArray("!0A,0.00\r\n"));
        // A lower-case address is answered with the upper-case form.
        EXPECT_EQ(port.exchange("!0b,f\r"), QByteArray("!0B,5.000\r\n"));
        // Keys typed one at a time, with a stray LF: nothing comes back before the CR.
        for (const char c : QByteArray("!0A,u,s"))
            port.send(QByteArray(1, c));
        // A stray LF must not end the command; only the CR does.
        port.send("\n");
        EXPECT_EQ(port.readLine(kSilenceWaitMs), QByteArray());
        port.send("\r");
        EXPECT_EQ(port.readLine(), QByteArray("!0A,UL/min\r\n"));
        // Neither the silent instrument 1F nor the absent 0C may answer, and the next exchange
        // shows the line still works afterwards.
        port.send("!1F,t,r\r!0C,t,r\r");
        EXPECT_EQ(port.readLine(kSilenceWaitMs), QByteArray());
        EXPECT_EQ(port.exchange("!0A,t,z\r"), QByteArray("!0A,TZ\r\n"));
    }
    // The line survives the terminal closing and reopening the port.
    Port again(sim.linkPath);
    EXPECT_EQ(again.exchange("!0A,g,s\r"), QByteArray("!0A,GS0,Nitrogen\r\n"));

    // On terminate the program must exit normally with code 0 and remove its link.
    sim.process.terminate();
    ASSERT_TRUE(sim.process.waitForFinished(kReplyWaitMs));
    EXPECT_EQ(sim.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.process.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(sim.linkPath).isSymLink());
}

TEST(NxfSimProgramTest, InstrumentsOfOneLineCanDiffer)
{
    requireSimulator();
    // A preset with an address applies only to that instrument, whatever the case of its letters;
    // one without an address applies to every instrument, as the equal t,s replies show.
    // Temperature and pressure are switched off only at 0B, so its tr gets Error#3.
    Simulator sim({QStringLiteral("--rs485"), QStringLiteral("0A,0B"), QStringLiteral("--no-noise"),
                   QStringLiteral("--no-temp-pressure-at"), QStringLiteral("0b"), QStringLiteral("--preset"),
                   QStringLiteral("0B:u,mL/min"), QStringLiteral("--preset"), QStringLiteral("0b:a,e"),
                   QStringLiteral("--preset"), QStringLiteral("t,e")});
    ASSERT_TRUE(sim.serving());
    Port port(sim.linkPath);
    ASSERT_GE(port.fd, 0);
    const std::pair<QByteArray, QByteArray> exchanges[] = {
        {"!0A,u,s\r", "!0A,UL/min\r\n"},       {"!0B,u,s\r", "!0B,UmL/min\r\n"},
        {"!0A,tr\r", "!0A,22.0 C\r\n"},        {"!0B,tr\r", "!0B,Error#3\r\n"},
        {"!0A,a,s\r", "!0A,AS:S,10,90,1\r\n"}, {"!0B,a,s\r", "!0B,AS:E,10,90,1\r\n"},
        {"!0A,t,s\r", "!0A,TS:E,2.0,0\r\n"},   {"!0B,t,s\r", "!0B,TS:E,2.0,0\r\n"},
    };
    for (const auto& [command, reply] : exchanges)
        EXPECT_EQ(port.exchange(command), reply) << command.constData();
}

TEST(NxfSimProgramTest, ServesOneRs232InstrumentWithItsOptions)
{
    requireSimulator();
    struct Case {
        QStringList arguments;
        QByteArray command;
        QByteArray reply;
    };
    const QString noNoise = QStringLiteral("--no-noise");
    // Each case starts a fresh program on its own temporary link, so no setting carries over
    // between cases.
    const Case cases[] = {
        {{noNoise}, "t,r\r", "0.00\r\n"},
        {{noNoise, QStringLiteral("--prompt")}, "u,s\r", ">UL/min\r\n"},
        {{noNoise, QStringLiteral("--no-temp-pressure")}, "tr\r", "Error#3\r\n"},
        {{noNoise, QStringLiteral("--split"), QStringLiteral("2"), QStringLiteral("--slow-ms"), QStringLiteral("20")},
         "g,s\r",
         "GS0,Nitrogen\r\n"},
        {{noNoise, QStringLiteral("--noise"), QStringLiteral("1")}, "t,z\r", "#~#~#\r\nTZ\r\n"},
        {{noNoise, QStringLiteral("--flow"), QStringLiteral("100"), QStringLiteral("--back-door-open")},
         "Read,7\r",
         "Comp=3000\r\n"},
        {{noNoise, QStringLiteral("--silent"), QStringLiteral("00")}, "t,r\r", ""},
    };
    for (const Case& c : cases) {
        Simulator sim(c.arguments);
        ASSERT_TRUE(sim.servingLine().startsWith("nxf-sim: serving on ")) << c.arguments.join(u' ').toStdString();
        Port port(sim.linkPath);
        ASSERT_GE(port.fd, 0);
        port.send(c.command);
        // An expected empty reply gets only the short wait. For replies of several lines, e.g. the
        // noise case of 11 bytes, the first read stops after 7 bytes at the first LF; since 7 < 11
        // and it ended with LF, a second read adds the last 4.
        QByteArray got = port.readLine(c.reply.isEmpty() ? kSilenceWaitMs : kReplyWaitMs);
        while (got.size() < c.reply.size() && got.endsWith('\n'))
            got += port.readLine();
        EXPECT_EQ(got, c.reply) << c.arguments.join(u' ').toStdString();
    }
}

TEST(NxfSimProgramTest, ReplacesAStaleLinkButNeverAFile)
{
    requireSimulator();
    {
        Simulator sim;
        // A link to a path that does not exist stands in the way; the program must replace it and
        // serve.
        ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/pty"), sim.linkPath));
        sim.start({QStringLiteral("--no-noise")});
        ASSERT_TRUE(sim.serving());
        EXPECT_TRUE(QFileInfo(sim.linkPath).symLinkTarget().startsWith(QStringLiteral("/dev/")));
        Port port(sim.linkPath);
        EXPECT_EQ(port.exchange("t,r\r"), QByteArray("0.00\r\n"));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("taken"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    QProcess process;
    // Here the link path is a regular file: the program must fail, say so on standard error and
    // leave the file's contents untouched.
    process.start(qEnvironmentVariable("NXF_SIM"), {QStringLiteral("--link"), file});
    ASSERT_TRUE(process.waitForFinished(kReplyWaitMs));
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains("not a symbolic link"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

TEST(NxfSimProgramTest, RefusesBadOptions)
{
    requireSimulator();
    const QStringList bad[] = {
        {QStringLiteral("--rs485"), QStringLiteral("0A,00")},
        {QStringLiteral("--rs485"), QStringLiteral("0A,0a")},
        {QStringLiteral("--rs485"), QStringLiteral("0G")},
        {QStringLiteral("--baud"), QStringLiteral("fast")},
        {QStringLiteral("--split"), QStringLiteral("0")},
        {QStringLiteral("--wrong-address"), QStringLiteral("2")},
        {QStringLiteral("--stale-ms"), QStringLiteral("0")},
        {QStringLiteral("--vanish-after"), QStringLiteral("-1")},
        {QStringLiteral("--garbage-bytes"), QStringLiteral("x")},
        {QStringLiteral("--impostor"), QStringLiteral("0A")},
        {QStringLiteral("--reply"), QStringLiteral("f")},
        {QStringLiteral("--reply"), QStringLiteral("f=\\x1")},
        {QStringLiteral("--mute"), QStringLiteral("0A:")},
        {QStringLiteral("--no-temp-pressure-at"), QStringLiteral("0A")},
        {QStringLiteral("--rs485"), QStringLiteral("0A"), QStringLiteral("--preset"), QStringLiteral("0B:a,e")},
        {QStringLiteral("--preset"), QStringLiteral("u,furlongs")},
        {QStringLiteral("--bogus")},
    };
    // Every refused option must give exit code 2 and print nothing on standard output, so no
    // serving banner appears.
    for (const QStringList& arguments : bad) {
        QProcess process;
        process.start(qEnvironmentVariable("NXF_SIM"), arguments);
        ASSERT_TRUE(process.waitForFinished(kReplyWaitMs));
        EXPECT_EQ(process.exitCode(), 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    }
}

TEST(NxfSimProgramTest, FaultOptionsSpoilRepliesOnTheLine)
{
    requireSimulator();
    const QString noNoise = QStringLiteral("--no-noise");
    {
        // The seed fixes which replies are spoilt: the first exchange must be clean and the second
        // must carry extra bytes in front.
        Simulator sim({noNoise, QStringLiteral("--rs485"), QStringLiteral("0A"), QStringLiteral("--garbage-bytes"),
                       QStringLiteral("2"), QStringLiteral("--seed"), QStringLiteral("3")});
        ASSERT_TRUE(sim.serving());
        Port port(sim.linkPath);
        EXPECT_EQ(port.exchange("!0A,t,z\r"), QByteArray("!0A,TZ\r\n"));
        const QByteArray spoilt = port.exchange("!0A,t,z\r");
        ASSERT_TRUE(spoilt.endsWith("!0A,TZ\r\n")) << spoilt.toHex().constData();
        EXPECT_GE(spoilt.size(), 9);
        // The reply itself is 8 bytes, so these bounds allow from 1 to 8 bytes in front of it,
        // none of them an LF.
        EXPECT_LE(spoilt.size(), 8 + 8);
        EXPECT_EQ(spoilt.count('\n'), 1);
    }
    {
        Simulator sim({noNoise, QStringLiteral("--rs485"), QStringLiteral("0A,0B"), QStringLiteral("--wrong-address"),
                       QStringLiteral("2")});
        ASSERT_TRUE(sim.serving());
        Port port(sim.linkPath);
        EXPECT_EQ(port.exchange("!0A,t,z\r"), QByteArray("!0A,TZ\r\n"));
        // With the wrong-address option set to 2, the second reply to 0A carries 0B's address.
        EXPECT_EQ(port.exchange("!0A,t,z\r"), QByteArray("!0B,TZ\r\n"));
    }
    {
        // The late reply to 0B comes while the command to 0A waits; 0A's own reply follows it.
        Simulator sim({noNoise, QStringLiteral("--rs485"), QStringLiteral("0A,0B"), QStringLiteral("--stale"),
                       QStringLiteral("0B"), QStringLiteral("--stale-ms"), QStringLiteral("900")});
        ASSERT_TRUE(sim.serving());
        Port port(sim.linkPath);
        port.send("!0B,u,s\r");
        // The short wait passes with nothing while 0B's 900 ms hold is still running.
        EXPECT_EQ(port.readLine(kSilenceWaitMs), QByteArray());
        port.send("!0A,t,z\r");
        EXPECT_EQ(port.readLine(), QByteArray("!0B,UL/min\r\n"));
        EXPECT_EQ(port.readLine(), QByteArray("!0A,TZ\r\n"));
    }
}

// Unplugged after two commands, the line hangs up on the terminal and its link goes; it comes back
// at the same link with a new pty, and the instrument still has its settings.
TEST(NxfSimProgramTest, LineVanishesAfterCommandsAndReturnsAtItsLink)
{
    requireSimulator();
    // After the second command the line vanishes and comes back after 300 ms at the same link.
    Simulator sim({QStringLiteral("--no-noise"), QStringLiteral("--vanish-after"), QStringLiteral("2"),
                   QStringLiteral("--return-after-ms"), QStringLiteral("300")});
    const QByteArray first = sim.servingLine();
    ASSERT_TRUE(first.startsWith("nxf-sim: serving on ")) << first.constData();
    {
        Port port(sim.linkPath);
        EXPECT_EQ(port.exchange("t,e\r"), QByteArray("TE\r\n"));
        EXPECT_EQ(port.exchange("a,h,55\r"), QByteArray("AH55\r\n"));
        // The terminal sees the hang-up, the program reports it, and the link is gone before the
        // line returns.
        EXPECT_TRUE(port.hungUp());
        EXPECT_EQ(sim.nextLine(), QByteArray("nxf-sim: line gone"));
        EXPECT_FALSE(QFileInfo::exists(sim.linkPath));
    }
    // A new serving banner shows the line is back; the earlier t,e and a,h,55 must still show in
    // the status replies, asked three times over.
    EXPECT_TRUE(sim.serving());
    Port port(sim.linkPath);
    ASSERT_GE(port.fd, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(port.exchange("T,S\r"), QByteArray("TS:E,2.0,0\r\n"));
        EXPECT_EQ(port.exchange("A,S\r"), QByteArray("AS:S,10,55,1\r\n"));
    }
}

TEST(NxfSimProgramTest, SigUsr1UnplugsTheLine)
{
    requireSimulator();
    // A return delay of 0 brings the line back as soon as it is unplugged, and two rounds show it
    // can be unplugged again.
    Simulator sim({QStringLiteral("--no-noise"), QStringLiteral("--return-after-ms"), QStringLiteral("0")});
    ASSERT_TRUE(sim.serving());
    for (int round = 0; round < 2; ++round) {
        Port port(sim.linkPath);
        ASSERT_GE(port.fd, 0);
        EXPECT_EQ(port.exchange("t,z\r"), QByteArray("TZ\r\n"));
        ::kill(pid_t(sim.process.processId()), SIGUSR1);
        EXPECT_TRUE(port.hungUp());
        EXPECT_EQ(sim.nextLine(), QByteArray("nxf-sim: line gone"));
        EXPECT_TRUE(sim.serving());
    }
    sim.process.terminate();
    ASSERT_TRUE(sim.process.waitForFinished(kReplyWaitMs));
    EXPECT_EQ(sim.process.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(sim.linkPath).isSymLink());
}

TEST(NxfSimProgramTest, BenchChangesComeFromStandardInput)
{
    requireSimulator();
    Simulator sim(
        {QStringLiteral("--no-noise"), QStringLiteral("--back-door-open"), QStringLiteral("--control-stdin")});
    ASSERT_TRUE(sim.serving());
    Port port(sim.linkPath);
    EXPECT_EQ(port.exchange("Read,7\r"), QByteArray("Comp=1560\r\n"));
    // Bench commands on standard input are answered line by line on standard output; an unknown
    // quantity is reported as an error and does not stop the next command.
    sim.process.write("flow 100\nspeed 5\n");
    EXPECT_EQ(sim.nextLine(), QByteArray("nxf-sim: ok: flow 100"));
    EXPECT_EQ(sim.nextLine(), QByteArray("nxf-sim: error: unknown quantity \"speed\""));
    // The same reading as the flow 100 case in ServesOneRs232InstrumentWithItsOptions, now reached
    // through standard input.
    EXPECT_EQ(port.exchange("Read,7\r"), QByteArray("Comp=3000\r\n"));
}

// Eight instruments on a line timed at 9600 baud, one of them silent.
TEST(NxfSimProgramTest, ServesManyInstrumentsAtABaudRate)
{
    requireSimulator();
    // Every reply is paced at 9600 baud, and instrument 03 is told to stay silent.
    Simulator sim({QStringLiteral("--no-noise"), QStringLiteral("--baud"), QStringLiteral("9600"),
                   QStringLiteral("--rs485"), QStringLiteral("01,02,03,04,05,06,07,08"), QStringLiteral("--silent"),
                   QStringLiteral("03")});
    ASSERT_TRUE(sim.serving());
    Port port(sim.linkPath);
    for (int a = 1; a <= 8; ++a) {
        // Single digits only, so 1 to 8 give addresses 01 to 08.
        const QByteArray address = "0" + QByteArray::number(a);
        port.send("!" + address + ",mr,0\r");
        // The silent instrument gets only the short wait; each other one is expected to reply to
        // mr,0 with its own address.
        EXPECT_EQ(port.readLine(a == 3 ? kSilenceWaitMs : kReplyWaitMs),
                  a == 3 ? QByteArray() : "!" + address + "," + address + "\r\n");
    }
}
