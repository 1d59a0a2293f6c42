#pragma once
// What the benchmark programs share: message boxes that print instead of asking, and the CPU
// time the program has used.

#include "common/prompts.h"

#include <cstdio>
#include <sys/resource.h>

namespace nxf::bench {

// Nothing should be asked while a benchmark runs; anything that is, is printed and answered
// with `answer`.
class PrintedPrompts : public Prompts {
public:
    explicit PrintedPrompts(PromptButton answer = PromptButton::Ok) : answer_(answer) {}
    PromptButton message(const QString& text, const QString&, PromptButtons, PromptIcon,
                         std::optional<PromptButton>) override
    {
        std::fprintf(stderr, "asked: %s\n", qPrintable(text));
        return answer_;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }

private:
    PromptButton answer_;
};

// User and system CPU seconds of this process (not of the simulator it started).
inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One figure for the benchmark report (scripts/bench.sh gathers these lines into one table): what
// was measured, its value and unit, and the baseline measured in the same run. `lowerIsBetter`
// tells how to read the ratio.
inline void printFigure(const char* what, double value, const char* unit, const char* baseline,
                        double baselineValue, bool lowerIsBetter = true)
{
    std::printf("FIGURE\t%s\t%.4g\t%s\t%s\t%.4g\t%s\n", what, value, unit, baseline, baselineValue,
                lowerIsBetter ? "lower is better" : "higher is better");
    std::fflush(stdout);
}

} // namespace nxf::bench
