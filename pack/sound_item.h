// Rebuilds a sound item from edited 16-bit mono samples: the way back from Snd/NNN.wav.
//
// An item is an 11-byte header (little-endian total length at bytes 0-1, big-endian rate value P
// at bytes 7-8, R = 5 * P + 11000 Hz) and 9-byte BRR blocks. The extraction writes the last block
// as silence whatever it holds, and ignores the two low bits of each block's first byte (the
// sound chip's end and loop flags).
#pragma once

#include "pack/brr_search.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pack {

inline constexpr std::int64_t kSoundRateBase = 11000;
inline constexpr std::int64_t kSoundRateStep = 5;
inline constexpr std::int64_t kHighestSoundRate = kSoundRateBase + kSoundRateStep * 0xFFFF;
inline constexpr std::size_t kSoundItemHeaderBytes = 11;
// The 16-bit length field holds 11 + 9 * blocks.
inline constexpr std::size_t kMostSoundBlocks = (0xFFFF - kSoundItemHeaderBytes) / 9;
// The most samples a sound may have: every block full, the last 16 silent ones mapped onto the
// item's silent last block.
inline constexpr std::size_t kMostSoundSamples = kMostSoundBlocks * kBrrSearchBlockSamples;

// The rate value P of a rate the items can state exactly, or nothing.
std::optional<std::uint16_t> ExactRateValue(std::int64_t rate);
// The rate the items can state nearest to rate: 11000 Hz for anything below, the highest for
// anything above.
std::int64_t NearestSoundRate(std::int64_t rate);

// What a rebuild refuses, worded for the user without the file's name.
class SoundItemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The refusal of a sound of that many samples at that rate when it does not fit.
std::string TooLongText(std::size_t samples, std::int64_t rate);

struct RebuiltSoundItem {
    std::vector<std::uint8_t> item;
    std::size_t blocks = 0;  // including the silent last block
    // Of the samples given, against what the extraction decodes from the item; +infinity when
    // they are equal.
    double snrDb = 0.0;
    // The samples are what the original decodes to at its own rate: the original is kept byte for
    // byte.
    bool unchanged = false;
    // Silence was added after the samples (their count is not a multiple of 16 or their last 16
    // are not silent), with a silent last block after it.
    bool padded = false;
    // Blocks other than the original's at the same place (the silent last block not counted).
    std::int64_t changedBlocks = 0;
};

// Builds the item for samples at rate (of the items' form) in place of originalItem, the item as
// the archive holds it unpacked:
// - length: samples whose count is a multiple of 16 and whose last 16 are silent (every extracted
//   WAV) end on the item's silent last block, so an unchanged sound keeps its size; any others
//   are padded with silence to whole blocks and get a silent last block after them;
// - header: the original's 11 bytes but the length and the rate value;
// - flag bits: the last block's from the original's last block, every other block's from the
//   original's first (without any block in the original: none, and the end flag on the last);
// - blocks: EncodeBrrSearch, preferring the original's blocks where they are as good.
// The item is decoded again by the extraction's own converter and compared with what the search
// expected before it is returned (std::logic_error if they disagree). Throws SoundItemError for an
// original without its header, no samples, a rate the items cannot state, or more samples than
// the length field can hold.
RebuiltSoundItem RebuildSoundItem(std::span<const std::uint8_t> originalItem,
                                  std::span<const std::int16_t> samples, std::int64_t rate,
                                  const BrrSearchOptions& options = {});

// What the extraction writes for a sound item: its rate and samples (the last block silent);
// nothing when it could not convert the item whole.
struct DecodedSoundItem {
    std::int64_t rate = 0;
    std::vector<std::int16_t> samples;
};
std::optional<DecodedSoundItem> DecodeSoundItem(std::span<const std::uint8_t> item);

}  // namespace pack
