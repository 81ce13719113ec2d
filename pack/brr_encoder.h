// Encodes 16-bit samples into the sound chip's BRR blocks, and builds the archive's sound items
// around them.
//
// A block is 9 bytes: a header (shift in bits 7-4, filter in bits 3-2, end flag in bit 0) and 16
// signed 4-bit codes, high nibble first. Each code decodes as sound/brr.h's DecodeBrrSample, the
// very function the sound stage uses; the file keeps the low 16 bits of each output. The last
// block of an item always decodes to silence.
#pragma once

#include "sound/brr.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pack {

inline constexpr int kBrrBlockBytes = 9;
inline constexpr int kBrrBlockSamples = 16;
inline constexpr int kBrrMaxShift = 12;

// Encodes samples (padded with silence to whole blocks) and appends one more block, which the
// decoder always renders silent, with the end flag set. Per block it picks the shift (0..12) and
// filter (0..3) whose decoded samples lie closest to the input, following the decoder's history
// exactly.
std::vector<std::uint8_t> EncodeBrr(std::span<const std::int16_t> samples);

// Sample rate of the sound items: R = 5 * P + 11000 for a rate value P.
inline constexpr std::uint16_t RateValueFor(int sampleRate) {
    return static_cast<std::uint16_t>((sampleRate - 11000) / 5);
}

// A sound item's plain bytes: the total length (little-endian), the rate value P at bytes 7-8
// (big-endian), and the BRR blocks from byte 11 on. Throws std::length_error when the item would
// not fit the 16-bit length.
std::vector<std::uint8_t> MakeSoundItem(std::span<const std::int16_t> samples,
                                        std::uint16_t rateValue);

}  // namespace pack
