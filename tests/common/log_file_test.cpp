// What a log keeps while its disk fails: within a bound, the oldest lines dropped and counted.
#include "common/log_file.h"

#include "support/file_size_limit.h"
#include "support/scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

struct BoundCase {
    const char* name;
    rlim_t diskFullAt;  // the file may not grow past this many bytes
    QByteArray written; // what is in the file when the disk is back
};

TEST(LogFileBound, DropsTheOldestLinesAndSaysHowManyWhereTheyStood)
{
    const QByteArray lost = LogFile::lostLinesLine(6) + "\r\n";
    const BoundCase cases[] = {
        {"whole lines", 4, "L0\r\n" + lost + "L7\r\nL8\r\nL9\r\n"},
        // L1's line end did not fit and is dropped with the next ones: the count starts on a line
        // of its own.
        {"a line cut short", 6, "L0\r\nL1\r\n" + lost + "L7\r\nL8\r\nL9\r\n"},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        prompts.holdPosted = true;
        LogFile log(prompts);
        log.setPendingLimit(12); // three lines
        const QString path = dir.filePath("bound.log");
        ASSERT_TRUE(log.open(path));
        log.append("L0\r\n");
        FileSizeLimit disk;
        disk.set(c.diskFullAt);
        for (int i = 1; i <= 9; ++i) {
            EXPECT_EQ(log.appendLine("L" + QByteArray::number(i)), LogFile::Append::Held);
            EXPECT_LE(log.pendingBytes(), 12);
        }
        EXPECT_EQ(prompts.openPosted(), 1u);
        disk.lift();
        ASSERT_TRUE(prompts.answerPosted(PromptButton::Retry));
        EXPECT_EQ(log.pendingBytes(), 0);
        log.close();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.written);
    }
}

} // namespace
