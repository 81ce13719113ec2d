// Encodes 16-bit samples into BRR blocks for the least squared error of what the extraction
// decodes from them, by a search that looks ahead over whole blocks.
//
// Every block is tried against the extraction's own decoder (sound/brr.h): truncating divisions,
// the clamp, the doubled history and the low 16 bits kept in the file. The error of a block is
// measured on those kept values, the history carried on is the whole value.
#pragma once

#include "sound/brr.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace pack {

inline constexpr int kBrrSearchBlockSamples = 16;
inline constexpr int kBrrSearchBlockBytes = 9;

// One block without its flag bits: shift (0..15), filter (0..3) and 16 codes (-8..7).
struct BrrBlock {
    int shift = 0;
    int filter = 0;
    std::array<int, kBrrSearchBlockSamples> codes{};

    bool operator==(const BrrBlock&) const = default;
    // The 9 bytes with the given flag bits (the two low bits of the first byte).
    std::array<std::uint8_t, kBrrSearchBlockBytes> Bytes(std::uint8_t flags) const;
    // Reads a block from its 9 bytes; the flag bits are ignored.
    static BrrBlock FromBytes(std::span<const std::uint8_t, kBrrSearchBlockBytes> bytes);
};

struct BrrSearchOptions {
    // Decoder states kept after each block: 1 is the greedy baseline, which takes per block the
    // shift and filter of least error.
    int blockBeam = 4;
    // Paths kept from sample to sample inside a block, each trying its nearest codes: 1 takes the
    // nearest code for every sample.
    int sampleBeam = 4;
    // Shifts tried, 0..maxShift. The extraction decodes 13 to 15 by the same formula as the
    // others; none of the test signals or sample sounds chose one.
    int maxShift = 15;
    // Blocks of the item being replaced, 9 bytes each. Where one of them is as good as the best
    // choice at its place it is kept, so that an unchanged stretch keeps its bytes.
    std::span<const std::uint8_t> reference;
};

struct BrrEncoding {
    std::vector<BrrBlock> blocks;
    // What the extraction writes for each sample of those blocks, and the total squared error
    // against the input (padded with silence to whole blocks).
    std::vector<std::int16_t> decoded;
    std::int64_t squaredError = 0;
    // Blocks that differ from the reference at the same place.
    std::int64_t changedBlocks = 0;
};

// The greedy baseline: block by block, the shift and filter of least squared error, each sample
// taking its nearest code.
BrrEncoding EncodeBrrGreedy(std::span<const std::int16_t> samples, int maxShift = 15);

// The search: keeps the best few decoder states after every block and follows the path of least
// total error, then returns it or the greedy baseline's, whichever has less error, so it is never
// worse than the baseline. The first block uses filter 0, so it needs no history (unless it is the
// reference's own first block, kept).
BrrEncoding EncodeBrrSearch(std::span<const std::int16_t> samples,
                            const BrrSearchOptions& options = {});

// Signal-to-noise ratio in dB of decoded against input over input's length; +infinity when they
// are equal, and for a silent input anything but silence gives -infinity.
double SnrDb(std::span<const std::int16_t> input, std::span<const std::int16_t> decoded);

}  // namespace pack
