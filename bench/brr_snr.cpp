// Prints the signal-to-noise ratio of the greedy BRR baseline and of the search, for the encoder's
// test signals and the sample's 45 sounds, as the extraction decodes them.
#include "pack/brr_search.h"
#include "tools/sample/signals.h"
#include "tools/sample/sounds.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Running sums of each encoder's dB over the rows, the row count, and how many rows scored lower
// with the search than with the greedy baseline; Mean divides the sums by the count.
struct Totals {
    double greedy = 0.0;
    double search = 0.0;
    int count = 0;
    int worse = 0;
};

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Times each encoder between three clock reads, greedy first and then search, and scores each
// decoded result against the input samples. The Gain column is search minus greedy: 30.10 and
// 31.25 dB print as +1.15.
void Row(const std::string& name, int rate, const std::vector<std::int16_t>& samples,
         Totals& totals) {
    const auto start = std::chrono::steady_clock::now();
    const pack::BrrEncoding greedy = pack::EncodeBrrGreedy(samples);
    const auto middle = std::chrono::steady_clock::now();
    const pack::BrrEncoding search = pack::EncodeBrrSearch(samples);
    const auto end = std::chrono::steady_clock::now();
    const double greedyDb = pack::SnrDb(samples, greedy.decoded);
    const double searchDb = pack::SnrDb(samples, search.decoded);
    std::printf("| %-22s | %6d | %6zu | %6.2f | %6.2f | %+5.2f | %6.1f | %6.1f |\n", name.c_str(),
                rate, samples.size(), greedyDb, searchDb, searchDb - greedyDb,
                1000.0 * Seconds(middle - start), 1000.0 * Seconds(end - middle));
    totals.greedy += greedyDb;
    totals.search += searchDb;
    ++totals.count;
    // Only a strictly lower score counts; a tie does not.
    if (searchDb < greedyDb) ++totals.worse;
}

// The empty cells keep the row at the table's eight columns.
void Mean(const char* name, const Totals& totals) {
    std::printf("| **mean, %s** (%d) | | | %6.2f | %6.2f | %+5.2f | | |\n", name, totals.count,
                totals.greedy / totals.count, totals.search / totals.count,
                (totals.search - totals.greedy) / totals.count);
}

}  // namespace

int main() {
    // Default options; their two beam widths head the output.
    const pack::BrrSearchOptions options;
    std::printf("Search: %d decoder states per block, %d paths per sample\n\n", options.blockBeam,
                options.sampleBeam);
    std::printf(
        "| Signal | Hz | Samples | Greedy dB | Search dB | Gain | Greedy ms | Search ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    Totals signals;
    for (const sample::TestSignal& signal : sample::EncoderTestSignals())
        Row(signal.name, signal.sampleRate, signal.samples, signals);
    Totals sounds;
    for (int i = 0; i < 45; ++i) {
        const sample::SynthesizedSound sound = sample::SynthesizeSound(i);
        Row("sample sound " + std::to_string(i), sound.sampleRate, sound.samples, sounds);
    }
    // Sums and counts are added, not the two means, so every row weighs the same in the overall
    // mean.
    Totals all{signals.greedy + sounds.greedy, signals.search + sounds.search,
               signals.count + sounds.count, signals.worse + sounds.worse};
    Mean("test signals", signals);
    Mean("sample sounds", sounds);
    Mean("all", all);
    std::printf("\nSignals where the search is below the baseline: %d\n", all.worse);
    // Exit status 1 when any row scored below the baseline, so a script can fail on it.
    return all.worse == 0 ? 0 : 1;
}
