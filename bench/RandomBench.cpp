// Throughput of the two generators: the archive reader and the encrypted stream draw one twister
// output per four bytes, the battle a congruential step per random decision.
#include <benchmark/benchmark.h>

#include "framework/Random.h"

namespace {

template <class Random>
void BM_Next32(benchmark::State& state) {
    Random random(0x123456789ABCDEF0u);
    for (auto _ : state) benchmark::DoNotOptimize(random.Next32());
    state.SetBytesProcessed(state.iterations() * 4);
}
BENCHMARK(BM_Next32<gmlib::CRandomMT>);
BENCHMARK(BM_Next32<gmlib::CRandom>);

template <class Random>
void BM_NextInt(benchmark::State& state) {
    Random random(0x123456789ABCDEF0u);
    const int bound = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(random.NextInt(bound));
}
BENCHMARK(BM_NextInt<gmlib::CRandomMT>)->Arg(8)->Arg(1000);
BENCHMARK(BM_NextInt<gmlib::CRandom>)->Arg(8)->Arg(1000);

// Reseeding is done per archive entry and per connection.
void BM_MTSetSeed(benchmark::State& state) {
    gmlib::CRandomMT random(0);
    std::uint64_t seed = 0;
    for (auto _ : state) {
        random.SetSeed(++seed);
        benchmark::DoNotOptimize(random.Next32());
    }
}
BENCHMARK(BM_MTSetSeed);

}  // namespace
