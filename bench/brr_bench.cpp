// Encoding speed of the BRR baseline and search, per second of sound at 16,000 Hz.
#include "pack/brr_search.h"
#include "tools/sample/signals.h"

#include <benchmark/benchmark.h>

namespace {

// The 440 Hz tone and the speech-like bursts of the encoder's test signals, a quarter second each.
const sample::TestSignal& Signal(std::size_t index) {
    static const std::vector<sample::TestSignal> signals = sample::EncoderTestSignals();
    return signals[index];
}

void BM_EncodeBrrGreedy(benchmark::State& state) {
    const sample::TestSignal& signal = Signal(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(pack::EncodeBrrGreedy(signal.samples));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(signal.samples.size()));
    state.SetLabel(signal.name);
}
BENCHMARK(BM_EncodeBrrGreedy)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_EncodeBrrSearch(benchmark::State& state) {
    const sample::TestSignal& signal = Signal(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(pack::EncodeBrrSearch(signal.samples));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(signal.samples.size()));
    state.SetLabel(signal.name);
}
BENCHMARK(BM_EncodeBrrSearch)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
