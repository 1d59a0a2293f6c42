/*
 * Drives the simulated serial bus through respond(). It takes one command line and returns either
 * nothing (silence) or a Reply holding the bytes and a hold time. On RS-232 the single instrument
 * takes bare commands. On RS-485 each line must start with "!XX,", where XX is a hex address
 * matched without regard to case and shown in uppercase in the reply. The fault counters in
 * BusOptions count replies, not lines, so silence never moves them on. LineAssembler cuts received
 * chunks into command lines.
 */
#include "quiet_instrument.h"
#include "sim/bus.h"
#include "sim/line_assembler.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using nxf::sim::Bus;
using nxf::sim::BusOptions;
using nxf::sim::LineAssembler;
using nxf::sim::LineFaults;
using nxf::sim::Wiring;
using nxf::sim::test::quietInstrument;

namespace {

// Two instruments, at 0A and 1F. The caller's options are kept and only the wiring is forced.
Bus rs485(BusOptions options = {})
{
    options.wiring = Wiring::Rs485;
    Bus bus(options);
    bus.add(quietInstrument("0A"));
    bus.add(quietInstrument("1F"));
    return bus;
}

// One instrument, added under address 00.
Bus rs232(BusOptions options = {})
{
    options.wiring = Wiring::Rs232;
    Bus bus(options);
    bus.add(quietInstrument("00"));
    return bus;
}

// Silence becomes the marker "<silence>", so expected tables can list it next to byte replies.
QByteArray replyTo(Bus& bus, const QByteArray& line)
{
    const std::optional<nxf::sim::Reply> reply = bus.respond(line);
    return reply ? reply->bytes : QByteArray("<silence>");
}

} // namespace

TEST(BusTest, FramesRepliesForEachWiring)
{
    struct Case {
        Wiring wiring;
        bool prompt;
        const char* line;
        const char* reply;
    };
    // The prompt puts '>' before an RS-232 reply but leaves RS-485 replies as they are. An
    // addressed line sent to the RS-232 instrument is read as an unknown command and gets Error#1.
    // "mr,0" answers with the instrument's own address. The last six rows fall silent for these
    // reasons: an unknown address, no prefix, a space in place of the comma, non-hex digits, an
    // empty command after the prefix, and an empty line.
    const Case cases[] = {
        {Wiring::Rs232, false, "t,r", "0.00\r\n"},
        {Wiring::Rs232, true, "u,s", ">UL/min\r\n"},
        {Wiring::Rs232, false, "!0A,t,r", "Error#1\r\n"},
        {Wiring::Rs485, false, "!0A,t,z", "!0A,TZ\r\n"},
        {Wiring::Rs485, false, "!0a,u,s", "!0A,UL/min\r\n"},
        {Wiring::Rs485, false, "!1f,mr,0", "!1F,1F\r\n"},
        {Wiring::Rs485, true, "!0A,t,z", "!0A,TZ\r\n"},
        {Wiring::Rs485, false, "!0B,t,r", "<silence>"},
        {Wiring::Rs485, false, "t,r", "<silence>"},
        {Wiring::Rs485, false, "!0A t,r", "<silence>"},
        {Wiring::Rs485, false, "!GG,t,r", "<silence>"},
        {Wiring::Rs485, false, "!0A,", "<silence>"},
        {Wiring::Rs232, false, "", "<silence>"},
    };
    for (const Case& c : cases) {
        BusOptions options;
        options.prompt = c.prompt;
        // Each case gets a fresh bus, so no fault counter carries over.
        Bus bus = c.wiring == Wiring::Rs485 ? rs485(options) : rs232(options);
        EXPECT_EQ(replyTo(bus, c.line), QByteArray(c.reply)) << c.line;
    }
}

TEST(BusTest, BroadcastReachesEveryInstrumentAndNoneAnswers)
{
    Bus bus = rs485();
    // Address 00 is the broadcast address: both instruments enable their totalizers, as the next
    // two status reads show, yet neither answers.
    EXPECT_EQ(replyTo(bus, "!00,t,e"), QByteArray("<silence>"));
    EXPECT_EQ(replyTo(bus, "!0A,T,S"), QByteArray("!0A,TS:E,2.0,0\r\n"));
    EXPECT_EQ(replyTo(bus, "!1F,T,S"), QByteArray("!1F,TS:E,2.0,0\r\n"));
}

TEST(BusTest, SilentInstrumentsNeverAnswer)
{
    BusOptions silent485;
    // Silent addresses match without regard to case: "1f" silences 1F.
    silent485.silent = {QStringLiteral("1f")};
    Bus bus = rs485(silent485);
    EXPECT_EQ(replyTo(bus, "!1F,t,r"), QByteArray("<silence>"));
    EXPECT_EQ(replyTo(bus, "!0A,t,r"), QByteArray("!0A,0.00\r\n"));

    BusOptions silent232;
    silent232.silent = {QStringLiteral("00")};
    Bus single = rs232(silent232);
    EXPECT_EQ(replyTo(single, "t,r"), QByteArray("<silence>"));
}

TEST(BusTest, GarbageLinePrecedesEveryNthReply)
{
    BusOptions options;
    options.faults.garbageLineEvery = 2;
    Bus bus = rs485(options);
    EXPECT_EQ(replyTo(bus, "!0A,t,z"), QByteArray("!0A,TZ\r\n"));
    // The unknown address gets no reply, so the next reply counts as the second, and the garbage
    // line comes before it.
    EXPECT_EQ(replyTo(bus, "!0B,t,z"), QByteArray("<silence>")); // silence is no reply
    EXPECT_EQ(replyTo(bus, "!0A,t,z"), LineFaults::kGarbageLine + "!0A,TZ\r\n");
    EXPECT_EQ(replyTo(bus, "!0A,t,z"), QByteArray("!0A,TZ\r\n"));
}

// Stray bytes never hold a line feed, so they end no line of their own and run into the reply.
TEST(BusTest, StrayBytesRunIntoEveryNthReply)
{
    BusOptions options;
    options.faults.garbageBytesEvery = 2;
    // A fixed seed makes both buses draw the same stray bytes, which the loop checks reply by
    // reply.
    options.faults.seed = 11;
    Bus bus = rs485(options);
    Bus twin = rs485(options);
    const QByteArray reply("!0A,TZ\r\n");
    for (int n = 1; n <= 200; ++n) {
        const QByteArray got = replyTo(bus, "!0A,t,z");
        EXPECT_EQ(got, replyTo(twin, "!0A,t,z"));
        ASSERT_TRUE(got.endsWith(reply)) << n;
        const QByteArray stray = got.chopped(reply.size());
        // Odd-numbered replies come clean. Even-numbered ones carry 1 to kMaxStrayBytes bytes in
        // front, with no line feed among them.
        if (n % 2 != 0) {
            EXPECT_TRUE(stray.isEmpty()) << n;
            continue;
        }
        EXPECT_GE(stray.size(), 1);
        EXPECT_LE(stray.size(), LineFaults::kMaxStrayBytes);
        EXPECT_FALSE(stray.contains('\n')) << n;
    }
}

TEST(BusTest, EveryNthReplyCarriesAnotherAddress)
{
    BusOptions options;
    options.faults.wrongAddressEvery = 2;
    Bus bus = rs485(options);
    // Counting replies only: 1 is correct, 2 shows 1F, 3 is correct, 4 shows 0A, the silence for
    // 0B is skipped, and 5 is correct.
    const std::pair<const char*, const char*> exchanges[] = {
        {"!0A,t,z", "!0A,TZ\r\n"},     {"!0A,t,z", "!1F,TZ\r\n"}, {"!1F,t,z", "!1F,TZ\r\n"},
        {"!1F,u,s", "!0A,UL/min\r\n"}, {"!0B,t,z", "<silence>"},  {"!0A,t,z", "!0A,TZ\r\n"},
    };
    for (const auto& [line, reply] : exchanges)
        EXPECT_EQ(replyTo(bus, line), QByteArray(reply)) << line;

    // Alone on the bus an instrument borrows the next address up, never the broadcast one.
    options.faults.wrongAddressEvery = 1;
    options.wiring = Wiring::Rs485;
    // 0A shows 0B. FF wraps to 01 and skips 00. Lowercase 7f shows 80.
    for (const auto& [address, shown] : {std::pair{"0A", "!0B,"}, std::pair{"FF", "!01,"}, std::pair{"7f", "!80,"}}) {
        Bus alone(options);
        alone.add(quietInstrument(address));
        EXPECT_TRUE(replyTo(alone, "!" + QByteArray(address) + ",t,z").startsWith(shown)) << address;
    }
}

TEST(BusTest, LateRepliesAreHeldPastTheReplyTimeOut)
{
    const auto holdOf = [](Bus& bus, const QByteArray& line) {
        const std::optional<nxf::sim::Reply> reply = bus.respond(line);
        return reply ? reply->holdMs : -1;
    };
    BusOptions byAddress;
    byAddress.faults.staleAddresses = {QStringLiteral("1f")};
    Bus bus = rs485(byAddress);
    // A stale address with no staleMs set is held for 2500 ms.
    EXPECT_EQ(holdOf(bus, "!1F,t,z"), 2500);
    EXPECT_EQ(holdOf(bus, "!0A,t,z"), 0);

    BusOptions everyThird;
    everyThird.faults.staleEvery = 3;
    everyThird.faults.staleMs = 4000;
    Bus counted = rs485(everyThird);
    const int holds[] = {holdOf(counted, "!0A,t,z"), holdOf(counted, "!0B,t,z"), holdOf(counted, "!1F,t,z"),
                         holdOf(counted, "!0A,t,z"), holdOf(counted, "!0A,t,z")};
    // Silence gives -1 and is not counted. The replies are numbered 1, 2, 3 and 4, so only the
    // third is held, for staleMs.
    EXPECT_EQ(std::vector<int>(std::begin(holds), std::end(holds)), (std::vector<int>{0, -1, 0, 4000, 0}));

    BusOptions single;
    single.faults.staleAddresses = {QStringLiteral("01")};
    Bus one = rs232(single);
    EXPECT_EQ(holdOf(one, "t,z"), 2500);
    // The reply itself is unchanged.
    EXPECT_EQ(replyTo(one, "t,z"), QByteArray("TZ\r\n"));
}

TEST(BusTest, HostileInstrumentsAnswerChosenBytesMuteCommandsAndAnswerForOthers)
{
    using nxf::sim::CommandMatch;
    using nxf::sim::ReplyOverride;
    ReplyOverride markup;
    // The override form is an optional address, a colon, the command, '=' and the reply bytes. The
    // bytes may use the escapes \xHH and \\. Without an address, the override applies to every
    // instrument.
    ASSERT_TRUE(nxf::sim::parseReplyOverride(QStringLiteral("0A:f=<b>5\\x00\\\\</b>"), &markup));
    ReplyOverride everywhere;
    ASSERT_TRUE(nxf::sim::parseReplyOverride(QStringLiteral("u,s=U\\x1B[2J"), &everywhere));
    CommandMatch mutedTr;
    ASSERT_TRUE(nxf::sim::parseCommandMatch(QStringLiteral("1f:t,r"), &mutedTr));
    // Each of these fails: no '=', an empty command, a three-character address, a one-digit \x,
    // non-hex digits, and an unknown escape.
    for (const char* bad : {"f", "0A:=x", "ABC:f=x", "f=\\x4", "f=\\xZZ", "f=\\q"}) {
        ReplyOverride r;
        EXPECT_FALSE(nxf::sim::parseReplyOverride(QLatin1String(bad), &r)) << bad;
    }

    BusOptions options;
    options.faults.replies = {markup, everywhere};
    options.faults.muted = {mutedTr};
    Bus bus = rs485(options);
    // The override bytes sit between the address prefix and CRLF. The length of 16 keeps the
    // embedded NUL byte in the expected bytes.
    EXPECT_EQ(replyTo(bus, "!0A,f"), QByteArray("!0A,<b>5\0\\</b>\r\n", 16));
    EXPECT_EQ(replyTo(bus, "!1F,u,s"), QByteArray("!1F,U\x1B[2J\r\n"));
    // Muting matches both address and command. 1F stays silent for "t,r", while 0A still answers
    // it.
    EXPECT_EQ(replyTo(bus, "!1F,t,r"), QByteArray("<silence>"));
    EXPECT_EQ(replyTo(bus, "!0A,t,r"), QByteArray("!0A,0.00\r\n"));

    // An impostor answers under the asked address, after the instrument asked and alone for an
    // address nobody has.
    BusOptions impostor;
    impostor.faults.impostors = {QStringLiteral("1F")};
    Bus shared = rs485(impostor);
    // The real reply and the impostor's reply arrive together in one Reply.
    EXPECT_EQ(replyTo(shared, "!0A,t,z"), QByteArray("!0A,TZ\r\n!0A,TZ\r\n"));
    EXPECT_EQ(replyTo(shared, "!1F,t,z"), QByteArray("!1F,TZ\r\n"));
    EXPECT_EQ(replyTo(shared, "!33,t,z"), QByteArray("!33,TZ\r\n"));
}

TEST(BusTest, TakesOneInstrumentOnRs232AndDistinctAddressesOnRs485)
{
    Bus single = rs232();
    // RS-232 takes no second instrument.
    EXPECT_FALSE(single.add(quietInstrument("01")));

    Bus bus = rs485();
    // A duplicate address is refused even when written in another case.
    EXPECT_FALSE(bus.add(quietInstrument("0a")));
    // The two instruments already present plus kMaxInstruments - 2 more fill the bus, so FF is
    // refused for lack of room.
    for (int a = 0x20; a < 0x20 + Bus::kMaxInstruments - 2; ++a)
        EXPECT_TRUE(bus.add(quietInstrument(QByteArray::number(a, 16).toUpper().constData())));
    EXPECT_FALSE(bus.add(quietInstrument("FF")));
}

TEST(LineAssemblerTest, AssemblesLinesAcrossChunks)
{
    struct Case {
        std::vector<QByteArray> chunks;
        QByteArrayList lines;
    };
    const QByteArray tooLong(LineAssembler::kMaxLine + 1, 'x');
    const QByteArray longest(LineAssembler::kMaxLine, 'y');
    // Lines end at CR. LF is dropped wherever it appears, so "a\nb" gives "ab". A trailing piece
    // without CR stays pending and is not returned. A lone CR gives an empty line. A line longer
    // than kMaxLine is thrown away up to its next CR, even across chunks, while a line of exactly
    // kMaxLine is kept.
    const Case cases[] = {
        {{"!0A,t,r\r"}, {"!0A,t,r"}},
        {{"!0", "A,t", ",r", "\r"}, {"!0A,t,r"}},
        {{"t,r\r\n", "\nu,s\n\r"}, {"t,r", "u,s"}},
        {{"t,r\ru,s\r", "f"}, {"t,r", "u,s"}},
        {{"a\nb\r"}, {"ab"}},
        {{"\r"}, {""}},
        {{tooLong, "\rt,r\r"}, {"t,r"}},
        {{tooLong.left(100), tooLong.mid(100) + "zz", "zz\r", "f\r"}, {"f"}},
        {{longest + "\r"}, {longest}},
    };
    for (const Case& c : cases) {
        LineAssembler assembler;
        QByteArrayList lines;
        for (const QByteArray& chunk : c.chunks)
            lines += assembler.feed(chunk);
        // The failure label shows at most the first 20 bytes of the first chunk.
        EXPECT_EQ(lines, c.lines) << c.chunks.front().left(20).constData();
    }
}
