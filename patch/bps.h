// BPS patches: "BPS1", the source, target and metadata sizes as numbers, then actions that build
// the target from left to right, and a footer of three CRC-32s (source, target, the patch up to
// its last four bytes), little-endian. Each action is a number ((length - 1) << 2 | action):
//   0 SourceRead   the source's bytes at the output position
//   1 TargetRead   that many literal bytes follow
//   2 SourceCopy   a number (|d| << 1 | sign) follows: d moves the source copy cursor
//   3 TargetCopy   the same for the target copy cursor, which copies what is already written
// A number is written seven bits at a time, low bits first, the top bit marking its last byte;
// every byte but the last also takes one off the rest, so no number has two encodings.
#pragma once

#include "patch/crc32.h"

#include <cstdint>
#include <vector>

namespace patch {

// The largest target the applier builds; larger announced sizes are refused before any work.
inline constexpr std::uint64_t kBpsMaxTarget = 256ull << 20;

// Why a BPS patch was not applied.
enum class BpsError {
    None,
    NotBps,           // does not begin with "BPS1"
    Cut,              // too short for its header and footer, or an action runs into the footer
    PatchCrc,         // its own CRC-32 does not match: damaged or cut
    SourceSize,       // made for a source of another size
    SourceCrc,        // made for another source of this size
    TargetTooLarge,   // announces a target above kBpsMaxTarget
    BadNumber,        // a number longer than 64 bits
    PastTarget,       // an action writes past the announced target size
    PastSource,       // a source read or copy reaches outside the source
    TargetCopyAhead,  // a target copy starts where nothing is written yet
    TargetShort,      // the actions end before the target is whole
    TargetCrc,        // the result's CRC-32 differs from the one the patch gives
};

// A phrase for the user, without capital or full stop.
const char* BpsErrorText(BpsError error);

struct BpsResult {
    BpsError error = BpsError::None;
    std::vector<std::uint8_t> target;  // empty unless error is None
};

// A patch from source to target. Bytes equal at the same position are source reads; bytes found
// elsewhere in the source (moved items) or earlier in the target are copies; the rest literals.
// Throws std::length_error for inputs of 4 GiB or more.
std::vector<std::uint8_t> MakeBps(ByteView source, ByteView target);

// Applies a patch to source, checking the sizes and all three CRC-32s.
BpsResult ApplyBps(ByteView source, ByteView patch);

}  // namespace patch
