// Where a window opens: inside the screen's free area, shrunk to it but never below its minimum.
#include "common/window_fit.h"

#include <gtest/gtest.h>

// Failures name the rectangles, not their bytes.
void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.width() << 'x' << r.height() << (r.x() < 0 ? "" : "+") << r.x() << (r.y() < 0 ? "" : "+") << r.y();
}

using namespace nxf;

namespace {

struct FitCase {
    const char* what;
    QRect wanted;
    QSize minimum;
    QRect available;
    QRect expected;
};

// 1024x600 with a 30 px panel at the top; a 3200x2000 screen at scale 2 is 1600x1000 to Qt.
const QRect kSmall(0, 30, 1024, 570);

const FitCase kFitCases[] = {
    {"fits as it is", {50, 60, 800, 500}, {400, 300}, kSmall, {50, 60, 800, 500}},
    {"too tall: shrinks to the free height", {50, 60, 900, 700}, {400, 300}, kSmall, {50, 30, 900, 570}},
    {"saved on a larger screen: shrinks and moves in", {1200, 700, 1800, 1100}, {400, 300}, kSmall, {0, 30, 1024, 570}},
    {"scale 2: twice the default at -100,-100",
     {-100, -100, 1800, 1358},
     {600, 400},
     {0, 0, 1600, 1000},
     {0, 0, 1600, 1000}},
    {"off the right and bottom: moves back, same size", {900, 500, 300, 200}, {100, 100}, kSmall, {724, 400, 300, 200}},
    {"above the panel: moves below it", {10, 0, 300, 200}, {100, 100}, kSmall, {10, 30, 300, 200}},
    {"minimum larger than the screen: top-left stays reachable",
     {100, 100, 500, 500},
     {1200, 700},
     kSmall,
     {0, 30, 1200, 700}},
    {"screen not at the origin", {0, 0, 300, 200}, {100, 100}, {1920, 0, 1024, 600}, {1920, 0, 300, 200}},
};

TEST(WindowFit, KeepsTheWindowInsideTheFreeArea)
{
    for (const FitCase& c : kFitCases)
        EXPECT_EQ(fitRect(c.wanted, c.minimum, c.available), c.expected) << c.what;
}

TEST(WindowFit, CentresOnTheParent)
{
    EXPECT_EQ(centredOn({200, 100}, {100, 100, 600, 400}), QRect(300, 250, 200, 100));
    // A dialog over a window at the screen's edge is centred, then fitRect pulls it in.
    EXPECT_EQ(fitRect(centredOn({400, 300}, {-50, 0, 300, 200}), {100, 100}, kSmall), QRect(0, 30, 400, 300));
}

} // namespace
