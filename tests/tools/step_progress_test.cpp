// "n of N" and the time left at the pace so far, on a clock the test moves.
#include "support/fake_clock.h"
#include "tools/step_progress.h"

#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

TEST(StepProgress, EstimatesTheTimeLeftFromThePaceSoFar)
{
    FakeClock clock;
    StepProgress progress(clock, 105, "locations written");
    EXPECT_EQ(progress.text(), "0 of 105 locations written"); // no pace yet
    EXPECT_EQ(progress.msLeft(), std::nullopt);
    clock.advanceMs(330);
    progress.stepDone();
    EXPECT_EQ(progress.text(), "1 of 105 locations written, about 35 s left"); // 104 x 0.33 s
    for (int i = 1; i < 50; ++i) {
        clock.advanceMs(i < 25 ? 200 : 600); // the line slows down: the estimate follows
        progress.stepDone();
    }
    EXPECT_EQ(progress.msLeft(), (330 + 24 * 200 + 25 * 600) * 55 / 50);
    EXPECT_EQ(progress.text(), "50 of 105 locations written, about 23 s left");
    while (progress.done() < 105)
        progress.stepDone();
    progress.stepDone(); // never beyond the total
    EXPECT_EQ(progress.text(), "105 of 105 locations written");

    progress.start();
    EXPECT_EQ(progress.text(), "0 of 105 locations written");
}

TEST(StepProgress, TimeLeftInWholeSecondsRoundedUp)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "about 1 s left"},
        {999, "about 1 s left"},
        {23000, "about 23 s left"},
        {22001, "about 23 s left"},
        {59001, "about 1 min 0 s left"},
        {65000, "about 1 min 5 s left"},
        {3600000, "about 60 min 0 s left"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(timeLeftText(ms), text) << ms;
}

} // namespace
