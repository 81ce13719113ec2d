// The packers' time: the optimal LZ parse of a 64 KiB item over a few kinds of data, and the
// pixel-run parse of the largest picture the header allows.
#include "pack/lz_packer.h"
#include "pack/pixel_run_packer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

enum class LzData { Noise, Text, Map, Zeros, Pictures };

// 65,535 bytes, the longest LZ item: noise (nothing to copy), words (text), a few cell values in
// rooms and corridors (level maps), one byte (the longest copies everywhere), and 4-bit pictures
// of rows that repeat with small changes.
Bytes LzItem(LzData kind) {
    Bytes bytes(65535);
    std::mt19937 random(17);
    switch (kind) {
    case LzData::Noise:
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        break;
    case LzData::Text: {
        const std::vector<std::string> words = {"the ",   "door ",  "opens ", "to ",
                                                "a ",     "hall ",  "of ",    "stone ",
                                                "where ", "water ", "drips. "};
        for (std::size_t i = 0; i < bytes.size();)
            for (char c : words[random() % words.size()])
                if (i < bytes.size()) bytes[i++] = static_cast<std::uint8_t>(c);
        break;
    }
    case LzData::Map:
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = i % 32 == 0 || i / 32 % 7 == 0 ? 1 : random() % 10 == 0 ? random() % 4 : 0;
        break;
    case LzData::Zeros:
        break;
    case LzData::Pictures:
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = i >= 96 && random() % 8 != 0
                           ? bytes[i - 96]
                           : static_cast<std::uint8_t>(random() % 3 * 0x11);
        break;
    }
    return bytes;
}

void BM_PackLz64KiB(benchmark::State& state, LzData kind) {
    const Bytes bytes = LzItem(kind);
    std::size_t packed = 0;
    for (auto _ : state) {
        packed = pack::PackLz(bytes).size();
        benchmark::DoNotOptimize(packed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["packed"] = static_cast<double>(packed);
}

// A 255 x 255 picture: noise, or patches (rows repeating the one above, runs, odd pixels).
std::vector<std::uint8_t> Picture(bool noise) {
    constexpr int kSide = pack::kPixelRunMaxSide;
    std::vector<std::uint8_t> pixels(kSide * kSide);
    std::mt19937 random(23);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const auto roll = random() % 100;
        if (noise || i < kSide || roll >= 90)
            pixels[i] = static_cast<std::uint8_t>(random() % 16);
        else
            pixels[i] = roll < 60 ? pixels[i - kSide] : pixels[i - 1];
    }
    return pixels;
}

void BM_PackPixelRuns255(benchmark::State& state, bool noise) {
    const std::vector<std::uint8_t> pixels = Picture(noise);
    std::size_t packed = 0;
    for (auto _ : state) {
        packed = pack::PackPixelRuns(pixels, pack::kPixelRunMaxSide, pack::kPixelRunMaxSide).size();
        benchmark::DoNotOptimize(packed);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
    state.counters["packed"] = static_cast<double>(packed);
}

BENCHMARK_CAPTURE(BM_PackLz64KiB, noise, LzData::Noise)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackLz64KiB, text, LzData::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackLz64KiB, map, LzData::Map)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackLz64KiB, zeros, LzData::Zeros)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackLz64KiB, pictures, LzData::Pictures)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackPixelRuns255, patches, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackPixelRuns255, noise, true)->Unit(benchmark::kMillisecond);

}  // namespace
