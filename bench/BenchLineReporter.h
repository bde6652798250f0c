#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

// Google Benchmark's console table, and after each case one line that scripts read:
// "BENCH <case> <engine> <milliseconds>", from a benchmark named "<case>/<engine>" timed in ms. A case
// that times a plain counterpart alongside (counter kPlainCounter, in ms) adds the line of
// "<case>_raw"; one that measured its peak memory (counter kPeakMemoryCounter, in MiB) adds the line of
// "<case>_rss_mib".
class BenchLineReporter : public benchmark::ConsoleReporter {
public:
    static constexpr const char *kPlainCounter = "raw_ms";
    static constexpr const char *kPeakMemoryCounter = "rss_mib";

    // Without colours, so that the result lines begin at the start of a line.
    BenchLineReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            const std::string engine = name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
            const std::string caseName = name.substr(0, slash);
            std::printf("BENCH %s %s %.0f\n", caseName.c_str(), engine.c_str(), run.GetAdjustedRealTime());
            if (const auto plain = run.counters.find(kPlainCounter); plain != run.counters.end())
                std::printf("BENCH %s_raw %s %.0f\n", caseName.c_str(), engine.c_str(), double(plain->second));
            if (const auto memory = run.counters.find(kPeakMemoryCounter); memory != run.counters.end())
                std::printf("BENCH %s_rss_mib %s %.1f\n", caseName.c_str(), engine.c_str(), double(memory->second));
            std::fflush(stdout);
        }
    }
};
