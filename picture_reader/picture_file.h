// Pictures a user hands back to `pack`: PNG through libpng, BMP through stb_image, never a parser
// of our own. A picture is read whole into its pixels' colours, and, for an indexed file, also
// its palette and indices, so the caller can take it either by index or by colour.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace picture_reader {

// Colours as the extraction tells them: red in bits 0-7, green 8-15, blue 16-23, here with alpha
// in bits 24-31 (0xFF opaque).
using Rgba = std::uint32_t;

struct PictureFile {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // width x height colours, rows top first

    // Indexed files only (PNG palette type, BMP of 1, 2, 4 or 8 bits): the file's palette in its
    // order, and one index per pixel. Empty for any other picture.
    std::vector<Rgba> palette;
    std::vector<std::uint8_t> indices;
    bool Indexed() const { return !palette.empty(); }
    // The PNG's transparent index when exactly one palette entry is fully transparent, else -1.
    int transparentIndex = -1;
};

// Why a file could not be taken, worded for the user without the file's name (the caller adds it).
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a PNG (any colour type and depth) or a BMP, told by the file's first bytes, not its name.
// Throws PictureError for a file that is neither, is cut short, or that the reader refuses; an
// RLE-compressed BMP the reader cannot read says "save it uncompressed".
PictureFile ReadPictureFile(const std::string& path);
PictureFile ReadPicture(std::span<const std::uint8_t> bytes);

// Turns a picture into the game's 4-bit indices, given the 16 colours the extraction wrote for it
// (opaque, alpha ignored) and the indices the original has (width x height, for ties):
// - an indexed picture whose palette starts with the 16 colours in their order is taken by its
//   indices as they are; an index of 16 or more is an error naming the pixel;
// - any other picture by colour: each pixel's colour among the 16, where two entries share a
//   colour the original's index if it has that colour, else the lowest; a fully transparent
//   pixel takes the transparent index's entry when there is exactly one;
// - a colour not among the 16 is an error naming the pixel (x, y), its colour and the nearest
//   entry.
// Throws PictureError; a size other than width x height is an error too.
std::vector<std::uint8_t> ToGameIndices(const PictureFile& picture,
                                        std::span<const Rgba, 16> colours,
                                        std::span<const std::uint8_t> originalIndices, int width,
                                        int height);

}  // namespace picture_reader
