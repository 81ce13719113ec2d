// A picture's pixels as the game's 4-bit indices: by the file's own indices when its palette is the
// game's, by colour otherwise.
#include "picture_reader/picture_file.h"

#include <bit>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace picture_reader {
namespace {

constexpr std::size_t kColours = 16;
constexpr Rgba kRgb = 0xFFFFFF;  // colours are compared without their alpha

Rgba Channel(Rgba colour, int shift) { return colour >> shift & 0xFF; }

std::string Hex(Rgba colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", Channel(colour, 0), Channel(colour, 8),
                  Channel(colour, 16));
    return text;
}

std::string PixelName(std::size_t at, std::size_t width) {
    return "pixel (" + std::to_string(at % width) + ", " + std::to_string(at / width) + ")";
}

// True when the file's palette begins with the game's 16 colours in the game's order.
bool InGameOrder(const PictureFile& picture, std::span<const Rgba, 16> colours) {
    if (picture.palette.size() < kColours) return false;
    for (std::size_t i = 0; i < kColours; ++i)
        if ((picture.palette[i] ^ colours[i]) & kRgb) return false;
    return true;
}

// The entries of the 16 that have this colour, one bit each.
unsigned Matches(Rgba colour, std::span<const Rgba, 16> colours) {
    unsigned mask = 0;
    for (std::size_t i = 0; i < kColours; ++i)
        if (((colour ^ colours[i]) & kRgb) == 0) mask |= 1u << i;
    return mask;
}

// The entry closest to a colour by the sum of squared channel differences; the lowest on a tie.
std::size_t Nearest(Rgba colour, std::span<const Rgba, 16> colours) {
    std::size_t best = 0;
    int bestDistance = 0;
    for (std::size_t i = 0; i < kColours; ++i) {
        int distance = 0;
        for (int shift : {0, 8, 16}) {
            const int difference = static_cast<int>(Channel(colour, shift)) -
                                   static_cast<int>(Channel(colours[i], shift));
            distance += difference * difference;
        }
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

std::vector<std::uint8_t> ToGameIndices(const PictureFile& picture,
                                        std::span<const Rgba, 16> colours,
                                        std::span<const std::uint8_t> originalIndices, int width,
                                        int height) {
    if (picture.width != width || picture.height != height)
        throw PictureError("the picture is " + std::to_string(picture.width) + " x " +
                           std::to_string(picture.height) + " pixels; it must stay " +
                           std::to_string(width) + " x " + std::to_string(height));
    const std::size_t columns = static_cast<std::size_t>(width);
    const std::size_t count = columns * static_cast<std::size_t>(height);
    if (picture.pixels.size() != count || (picture.Indexed() && picture.indices.size() != count) ||
        (!originalIndices.empty() && originalIndices.size() != count))
        throw std::invalid_argument("ToGameIndices: pixels or indices not width x height");

    if (InGameOrder(picture, colours)) {
        for (std::size_t i = 0; i < count; ++i)
            if (picture.indices[i] >= kColours)
                throw PictureError(PixelName(i, columns) + " has index " +
                                   std::to_string(picture.indices[i]) +
                                   "; the picture has 16 colours, 0 to 15");
        return picture.indices;
    }

    // A fully transparent pixel of a file with one transparent entry is that entry: the game's
    // entry of the same number when the file keeps it there, else the entry of its colour (the
    // palette was reordered), else still the same number (only its colour was changed).
    const int transparent = picture.transparentIndex;
    const bool transparentInPlace =
        transparent >= 0 && static_cast<std::size_t>(transparent) < kColours &&
        static_cast<std::size_t>(transparent) < picture.palette.size() &&
        ((picture.palette[static_cast<std::size_t>(transparent)] ^
          colours[static_cast<std::size_t>(transparent)]) &
         kRgb) == 0;

    std::vector<std::uint8_t> indices(count);
    Rgba lastColour = 0;
    unsigned lastMatches = Matches(lastColour, colours);
    for (std::size_t i = 0; i < count; ++i) {
        const Rgba pixel = picture.pixels[i];
        const bool clear = transparent >= 0 && pixel >> 24 == 0;
        if (clear && transparentInPlace) {
            indices[i] = static_cast<std::uint8_t>(transparent);
            continue;
        }
        const Rgba colour = pixel & kRgb;
        if (colour != lastColour) {
            lastColour = colour;
            lastMatches = Matches(colour, colours);
        }
        unsigned matches = lastMatches;
        if (matches == 0 && clear && static_cast<std::size_t>(transparent) < kColours)
            matches = 1u << transparent;
        if (matches == 0) {
            const std::size_t nearest = Nearest(colour, colours);
            throw PictureError(PixelName(i, columns) + " has colour " + Hex(colour) +
                               (pixel >> 24 == 0 ? " (fully transparent)" : "") +
                               ", which is not in the picture's palette; the nearest entry is " +
                               std::to_string(nearest) + ", " + Hex(colours[nearest]));
        }
        // Where entries share the colour, the original's index if it is one of them.
        const unsigned original = originalIndices.empty() ? kColours : originalIndices[i];
        indices[i] =
            static_cast<std::uint8_t>(original < kColours && (matches >> original & 1)
                                          ? original
                                          : static_cast<unsigned>(std::countr_zero(matches)));
    }
    return indices;
}

}  // namespace picture_reader
