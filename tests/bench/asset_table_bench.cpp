// get() over every key of the game's asset table against the bare one-shot Brotli
// decoder decoding the same streams into preallocated buffers of the right size.
// Prints "ratio raw/get" at the end: how much of the bare decoder's speed get()
// keeps (the goal is at least 0.95).

#include <parts.h>

#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

struct Fixture {
    std::unique_ptr<shoji::AssetSource> table = tolvan::make_asset_table();
    std::vector<shoji::StoredAsset> assets = table->iter();
    std::vector<std::vector<std::uint8_t>> outputs;
    std::int64_t plain_bytes = 0;

    Fixture()
    {
        for (auto const& asset : assets) {
            outputs.emplace_back(table->get(asset.key).value().size());
            plain_bytes += static_cast<std::int64_t>(outputs.back().size());
        }
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void get_every_key(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) {
        for (auto const& asset : f.assets) {
            auto plain = f.table->get(asset.key);
            benchmark::DoNotOptimize(plain);
        }
    }
    state.SetBytesProcessed(state.iterations() * f.plain_bytes);
}

void raw_decode_every_stream(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) {
        for (std::size_t i = 0; i < f.assets.size(); ++i) {
            auto size = f.outputs[i].size();
            auto result = BrotliDecoderDecompress(f.assets[i].stored_bytes.size(), f.assets[i].stored_bytes.data(), &size, f.outputs[i].data());
            benchmark::DoNotOptimize(result);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(state.iterations() * f.plain_bytes);
}

BENCHMARK(get_every_key)->Unit(benchmark::kMillisecond);
BENCHMARK(raw_decode_every_stream)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's median time (its only time without repetitions) for the
// closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (auto const& run : runs) {
            auto const& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && !m_medians.contains(name))
                m_medians[name] = run.GetAdjustedRealTime();
        }
    }
    double median_time_of(std::string const& name) const { return m_medians.at(name); }

private:
    std::map<std::string, double> m_medians;
};

}

int main(int argc, char** argv)
{
    // Repetitions in random order by default, so that a busy machine weighs on both
    // sides alike; flags given on the command line come later and win.
    std::vector<char*> arguments { argv[0] };
    char repetitions[] = "--benchmark_repetitions=9";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates_only[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.end(), { repetitions, interleave, aggregates_only });
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());

    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("ratio raw/get = %.3f (medians; goal >= 0.95)\n",
        reporter.median_time_of("raw_decode_every_stream") / reporter.median_time_of("get_every_key"));
    return 0;
}
