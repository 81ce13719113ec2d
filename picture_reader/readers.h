// The two file readers behind ReadPicture, and the limits they share.
#pragma once

#include "picture_reader/picture_file.h"

#include <cstdint>
#include <span>
#include <vector>

namespace picture_reader::detail {

// Far beyond any picture of the archive (an item of 64 KiB holds 131,072 pixels), and small enough
// that a file claiming more is refused before anything of its size is allocated.
inline constexpr std::uint32_t kMaxSide = 1u << 20;
inline constexpr std::uint64_t kMaxPixels = 1u << 22;

// Throws PictureError naming the claimed size when it is past the limits above.
void CheckDimensions(std::uint64_t width, std::uint64_t height);

// Keeps the indices of an indexed picture whose palette is already taken and gives each pixel its
// entry's colour; throws PictureError naming the first pixel whose index is past the palette.
void TakeIndices(std::vector<std::uint8_t> indices, PictureFile& picture);

// A colour from its channels in the extraction's order, opaque unless an alpha is given.
constexpr Rgba MakeRgba(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                        std::uint32_t alpha = 0xFF) {
    return red | green << 8 | blue << 16 | alpha << 24;
}

PictureFile ReadPng(std::span<const std::uint8_t> bytes);
PictureFile ReadBmp(std::span<const std::uint8_t> bytes);

}  // namespace picture_reader::detail
