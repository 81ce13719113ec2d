// ReadPicture on hostile files, then ToGameIndices on what it read.
#include "fuzz/fuzz_input.h"
#include "picture_reader/picture_file.h"

#include <array>
#include <span>

namespace {

using picture_reader::PictureError;
using picture_reader::PictureFile;
using picture_reader::Rgba;

constexpr Rgba kRgb = 0xFFFFFF;

// A picture as the reader promises it: width x height colours, and for an indexed file one index
// a pixel, each within the palette and giving its pixel's colour.
void CheckPicture(const PictureFile& picture) {
    fuzz::Require(picture.width > 0 && picture.height > 0, "a picture has pixels");
    const std::size_t count =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    fuzz::Require(picture.pixels.size() == count, "one colour a pixel");
    if (!picture.Indexed()) {
        fuzz::Require(picture.indices.empty() && picture.transparentIndex == -1,
                      "no indices without a palette");
        return;
    }
    fuzz::Require(picture.palette.size() <= 256, "at most 256 palette entries");
    fuzz::Require(picture.indices.size() == count, "one index a pixel");
    for (std::size_t i = 0; i < count; ++i) {
        fuzz::Require(picture.indices[i] < picture.palette.size(), "indices within the palette");
        fuzz::Require(picture.pixels[i] == picture.palette[picture.indices[i]],
                      "a pixel has its entry's colour");
    }
    const int transparent = picture.transparentIndex;
    fuzz::Require(transparent >= -1 && transparent < static_cast<int>(picture.palette.size()),
                  "the transparent index is an entry");
    if (transparent >= 0)
        fuzz::Require(picture.palette[static_cast<std::size_t>(transparent)] >> 24 == 0,
                      "the transparent entry is clear");
}

// The game's colours for the mapping: the file's first 16 entries when it has them (the index
// path), else its first distinct pixel colours, so that the colour path usually succeeds.
std::array<Rgba, 16> GameColours(const PictureFile& picture) {
    std::array<Rgba, 16> colours{};
    std::size_t filled = 0;
    if (picture.palette.size() >= colours.size()) {
        for (Rgba& colour : colours) colour = picture.palette[filled++] | 0xFF000000;
        return colours;
    }
    for (Rgba pixel : picture.pixels) {
        if (filled == colours.size()) break;
        bool seen = false;
        for (std::size_t i = 0; i < filled; ++i) seen = seen || ((colours[i] ^ pixel) & kRgb) == 0;
        if (!seen) colours[filled++] = pixel | 0xFF000000;
    }
    return colours;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PictureFile picture;
    try {
        picture = picture_reader::ReadPicture(std::span<const std::uint8_t>(data, size));
    } catch (const PictureError&) {
        return 0;
    }
    CheckPicture(picture);

    const std::array<Rgba, 16> colours = GameColours(picture);
    std::vector<std::uint8_t> original(picture.pixels.size());
    for (std::size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<std::uint8_t>(i % 16);
    std::vector<std::uint8_t> indices;
    try {
        indices = picture_reader::ToGameIndices(picture, colours, original, picture.width,
                                                picture.height);
    } catch (const PictureError&) {
        return 0;
    }
    fuzz::Require(indices.size() == picture.pixels.size(), "one game index a pixel");
    for (std::uint8_t index : indices) fuzz::Require(index < 16, "game indices below 16");
    // A file of 16 entries or more has the game's palette here, and is taken by its indices; by
    // colour, an opaque pixel takes an entry of its own colour.
    if (picture.palette.size() >= colours.size()) {
        fuzz::Require(indices == picture.indices, "by index, the file's indices");
        return 0;
    }
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (picture.pixels[i] >> 24 != 0)
            fuzz::Require(((colours[indices[i]] ^ picture.pixels[i]) & kRgb) == 0,
                          "a pixel mapped by colour keeps its colour");
    return 0;
}
