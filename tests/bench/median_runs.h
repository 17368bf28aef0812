// The main of a Google Benchmark program here: runs every registered benchmark, nine
// repetitions in random order so that a busy machine weighs on each alike (flags
// given on the command line come later and win), and hands back each benchmark's
// median CPU time in its own unit; and the figure lines (tests/bench/figures.py)
// that tests/bench/run gathers. CPU time, since the benchmarks run on one thread and,
// on a machine shared with other work, their wall time mostly measures that work.

#pragma once

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

class MedianTimes {
public:
    double of(std::string const& name) const
    {
        auto found = m_medians.find(name);
        if (found == m_medians.end())
            throw std::runtime_error("no time for the benchmark " + name + " (filtered out?)");
        return found->second;
    }

    void keep(benchmark::BenchmarkReporter::Run const& run)
    {
        using Run = benchmark::BenchmarkReporter::Run;
        auto const& name = run.run_name.function_name;
        // Without repetitions the one iteration run is the only time there is.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            m_medians[name] = run.GetAdjustedCPUTime();
        else if (run.run_type == Run::RT_Iteration && !m_medians.contains(name))
            m_medians[name] = run.GetAdjustedCPUTime();
    }

private:
    std::map<std::string, double> m_medians;
};

class MedianReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (auto const& run : runs)
            times.keep(run);
    }

    MedianTimes times;
};

inline MedianTimes run_benchmarks(int argc, char** argv)
{
    std::vector<char*> arguments { argv[0] };
    char repetitions[] = "--benchmark_repetitions=9";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates_only[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.end(), { repetitions, interleave, aggregates_only });
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());

    benchmark::Initialize(&count, arguments.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.times;
}

// One figure line: {"name", "value", "unit"} and "at_most" or "at_least" for a goal.
inline void print_figure(nlohmann::json const& figure)
{
    std::printf("figure %s\n", figure.dump().c_str());
    std::fflush(stdout);
}

}
