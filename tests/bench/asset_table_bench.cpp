// get() over every key of the game's asset table against the bare one-shot Brotli
// decoder decoding the same streams into preallocated buffers of the right size.
// Its figure: how much of the bare decoder's speed get() keeps (the goal is at least
// 0.95), from the medians.

#include "median_runs.h"

#include <parts.h>

#include <brotli/decode.h>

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

}

int main(int argc, char** argv)
{
    auto times = bench::run_benchmarks(argc, argv);
    bench::print_figure({ { "name", "asset table get, speed vs raw Brotli" },
        { "value", times.of("raw_decode_every_stream") / times.of("get_every_key") }, { "unit", "x raw Brotli" },
        { "at_least", 0.95 } });
    return 0;
}
