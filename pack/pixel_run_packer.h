// Packs 4-bit pixels into the archive's pixel-run item format (type 2): a header of width, 0,
// height, 0, then commands by the high nibble: runs of one colour (0-7, 8, 12), literal pixels
// (9) and copies from the row above (11, 15).
//
// The decoder runs commands until they have produced width x height pixels (the last one may
// pass that count), then packs its pixels two a byte, dropping an odd last pixel. Its input is
// the image itself, so a stream must end by reaching the count: it cannot stop early.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pack {

inline constexpr int kPixelRunMaxSide = 255;
// The decoder holds one pixel a byte in the 65,536-byte item buffer.
inline constexpr int kPixelRunMaxPixels = 65536;

// pixels holds width x height values 0..15, rows top first. Gives the shortest stream whose
// commands produce exactly these pixels (found by dynamic programming over every command), so the
// decoder's output is (width x height) / 2 bytes. Throws std::invalid_argument when a side exceeds
// 255, the pixel count does not match or a value exceeds 15.
std::vector<std::uint8_t> PackPixelRuns(std::span<const std::uint8_t> pixels, int width,
                                        int height);

// The shortest stream with this header whose decoder output is bytes, the way back from a raw
// item. Its commands produce 2 x size pixels, or one more where that count falls short of
// width x height (an odd count: that pixel is dropped, so its value is whatever costs least).
// Throws std::invalid_argument when a side exceeds 255 or no stream with this header decodes to
// bytes: fewer than (width x height) / 2 of them, or more than its last command can reach.
std::vector<std::uint8_t> PackPixelRunItem(std::span<const std::uint8_t> bytes, int width,
                                           int height);

}  // namespace pack
