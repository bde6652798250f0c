#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

// Google Benchmark's console table, and after each case one line that scripts read:
// "BENCH <case> <engine> <milliseconds>", from a benchmark named "<case>/<engine>" timed in ms.
class BenchLineReporter : public benchmark::ConsoleReporter {
public:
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
            std::printf("BENCH %s %s %.0f\n", name.substr(0, slash).c_str(), engine.c_str(), run.GetAdjustedRealTime());
            std::fflush(stdout);
        }
    }
};
