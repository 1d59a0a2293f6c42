// The receive path: bytes from the line, cut into chunks at the fuzzer's choice and mixed with the
// port's other notifications, through CommandLink's line assembly in both wirings while commands
// await their replies, and on through the terminal's rules for received text.
//
// Input: one byte of start flags, then operations. An operation is one byte: its low three bits
// choose what happens, the others give a chunk's length or a variant; chunks take their bytes
// from the input.

#include "fuzz_support.h"
#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/link_under_test.h"
#include "support/scripted_prompts.h"
#include "terminal/received_batch.h"
#include "terminal/received_text.h"
#include "transport/command_link.h"
#include "transport/framing.h"

#include <iterator>

using namespace nxf;
using namespace nxf::fuzz;

namespace {

// Every notification code a port can deliver, and one it never does.
constexpr int kCodes[] = {
    PortEvent::TransmitDrained, PortEvent::DataReceived, PortEvent::CtsChanged, PortEvent::DsrChanged,
    PortEvent::CdChanged,       PortEvent::Ring,         PortEvent::Unknown,    4242};

bool hasLineEnd(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// The terminal's text: every line end is CR LF, never one without the other, and no backspace
// is left to draw.
void checkTerminalText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\b')
            fail("the terminal shows a backspace", text);
        if (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))
            fail("a CR in the terminal is not followed by LF", text);
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            fail("an LF in the terminal does not follow a CR", text);
    }
}

// A chunk that completes exactly one line: the reply is that line's payload.
void checkSingleLineReply(const LinkUnderTest& link, const QByteArray& chunk, const QString& askedPrefix)
{
    if (chunk.count('\n') != 1)
        return;
    const QString line = link.received();
    QString payload = line;
    if (!askedPrefix.isEmpty())
        payload = line.mid(line.indexOf(askedPrefix, 0, Qt::CaseInsensitive) + kRs485PrefixLength);
    else if (!link.rs232Mode())
        payload = line.mid(kRs485PrefixLength);
    if (link.replyText() != payload)
        fail("the reply is not the line's payload", link.replyText() + u'|' + line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();

    test::FakeSerialPort port;
    port.autoDrain = false;
    test::ScriptedPrompts prompts;
    // Every second port error raises a message box; Cancel closes the port.
    if (flags & 0x08)
        for (int i = 0; i < 8; ++i)
            prompts.answer(PromptButton::Cancel);
    test::FakeClock clock;
    LinkUnderTest link(port, prompts, clock);
    link.setRs232Mode(flags & 0x01);
    if (flags & 0x02)
        link.monitor.beginSingleMonitor();
    if (flags & 0x04)
        link.monitor.beginMultiMonitor();
    port.open();
    bool everRs485 = !link.rs232Mode();
    // The address prefix the awaited reply must carry; empty when any line answers.
    QString askedPrefix;

    // What the terminal would show, drawn chunk by chunk as the window draws it.
    ReceivedBatch terminal{QString()};
    qsizetype lastAdded = 0;
    QObject::connect(&link.status, &LinkStatus::rawReceived, [&](const QString& chunk) {
        const ReceivedText shown = processReceived(chunk);
        terminal.add(shown);
        lastAdded = shown.text.size();
    });

    while (!in.atEnd()) {
        const std::uint8_t op = in.byte();
        const int variant = op >> 3;
        const bool awaited = link.awaitingReply();
        QByteArray chunk;
        switch (op & 7) {
        case 0:
        case 1:
        case 2:
            chunk = in.bytes(std::size_t(variant) + 1);
            break;
        case 3:
            chunk = in.bytes(std::size_t(in.byte()) * 32 + 1);
            break;
        case 4:
            if (!port.isOpen())
                port.open();
            link.SendCommand(
                link.frame(QStringLiteral("0A"), variant & 1 ? QStringLiteral("t,r") : QStringLiteral("z,s")));
            if (link.awaitingReply())
                askedPrefix = link.rs232Mode() ? QString() : QStringLiteral("!0A,");
            break;
        case 5:
            port.raise(kCodes[variant % std::size(kCodes)]);
            break;
        case 6:
            port.raise(PortEvent::TransmitDrained);
            break;
        case 7:
            switch (variant & 7) {
            case 0:
                link.showNextReplyInStatus();
                break;
            case 1:
                link.monitor.endSingleMonitor();
                break;
            case 2:
                link.monitor.endMultiMonitor();
                break;
            case 3:
                link.setRs232Mode(!link.rs232Mode());
                everRs485 = everRs485 || !link.rs232Mode();
                break;
            case 4:
                link.singleMonitorOn() ? link.endSingleMonitor() : link.monitor.beginSingleMonitor();
                break;
            case 5:
                link.multiMonitorOn() ? link.endMultiMonitor() : link.monitor.beginMultiMonitor();
                break;
            case 6:
                port.close();
                break;
            default:
                port.open();
                break;
            }
            break;
        }
        const QString lineBefore = link.received();
        const QString pendingBefore = link.pendingLine();
        if (!chunk.isEmpty())
            port.receive(chunk);

        check(link.pendingLine().size() <= CommandLink::kReceiveBufferLimit, "the pending line outgrew its bound");
        if (hasLineEnd(link.pendingLine()) || hasLineEnd(link.received()) || hasLineEnd(link.replyText()))
            fail("a line holds a CR or LF", link.received() + u'|' + link.replyText());
        if (!everRs485 && (link.pendingLine().contains(u'>') || link.received().contains(u'>')))
            fail("an RS-232 line keeps a prompt character", link.received());
        if (!chunk.isEmpty()) {
            if (!chunk.contains('\n')) {
                check(link.received() == lineBefore, "a chunk without a line feed ended a line");
            } else if (awaited && askedPrefix.isEmpty()) {
                // Any line answers: the first one ends the wait.
                check(!link.awaitingReply() && link.linkFree(), "a reply line did not end the wait");
                checkSingleLineReply(link, chunk, askedPrefix);
            } else if (awaited) {
                // Only a line with the asked address answers; lines from elsewhere leave the wait on.
                // The text as the link assembles it: CR dropped, and the prompt on an RS-232 line
                // (the wiring may have changed since the command went out).
                QString received = QString::fromLatin1(chunk).remove(u'\r');
                if (link.rs232Mode())
                    received.remove(u'>');
                const QString text = pendingBefore + received;
                if (link.awaitingReply()) {
                    const QStringList lines = text.left(text.lastIndexOf(u'\n')).split(u'\n');
                    for (const QString& line : lines)
                        if (line.size() <= CommandLink::kReceiveBufferLimit
                            && line.contains(askedPrefix, Qt::CaseInsensitive))
                            fail("a line with the asked address did not end the wait", line);
                } else {
                    check(link.linkFree(), "a reply ended the wait but left the link busy");
                    if (!text.contains(askedPrefix + link.replyText(), Qt::CaseInsensitive))
                        fail("the reply is not what follows the asked address", link.replyText() + u'|' + text);
                    checkSingleLineReply(link, chunk, askedPrefix);
                }
            }
        }
    }
    const QString shown = terminal.text();
    if (shown.size() > kTerminalTextLimit + lastAdded)
        fail("the terminal outgrew its limit");
    checkTerminalText(shown);
    return 0;
}
