// Picture files of every form a user may hand back, written for the tests: PNG through libpng in
// any colour type and depth, BMP byte by byte from its header fields (including the forms no
// reader takes: RLE, 2 bits a pixel, broken headers).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test {

// Colours as the extraction tells them: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
constexpr std::uint32_t Colour(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                               std::uint32_t alpha = 0xFF) {
    return red | green << 8 | blue << 16 | alpha << 24;
}

// PNG colour types, with the numbers the format gives them.
enum class PngColour { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

struct PngForm {
    PngColour colour = PngColour::Palette;
    int bitDepth = 4;
    bool interlaced = false;
    // Palette type: PLTE, and tRNS up to the last entry whose alpha is not 0xFF.
    std::vector<std::uint32_t> palette;
    // Grey or RGB: a tRNS colour (grey takes the first sample).
    std::optional<std::vector<std::uint16_t>> transparentSample;
};

// samples: the channels of each pixel (1 for grey and palette, 2, 3 or 4), rows top first, each
// below 2^bitDepth.
std::vector<std::uint8_t> EncodePng(int width, int height, const PngForm& form,
                                    const std::vector<std::uint16_t>& samples);

struct BmpForm {
    int bitCount = 4;
    std::vector<std::uint32_t> table;  // the colour table, alpha ignored
    std::uint32_t headerSize = 40;     // 12 (core), 40, 56, 108 or 124
    std::uint32_t compression = 0;     // 1 and 2 write RLE8 and RLE4 data
    std::uint32_t coloursUsed = 0;
    bool topDown = false;
};

// values: an index a pixel at 8 bits or fewer, a colour otherwise (16 bits keep the top 5 bits of
// each channel; 32 bits keep alpha), rows top first.
std::vector<std::uint8_t> EncodeBmp(int width, int height, const BmpForm& form,
                                    const std::vector<std::uint32_t>& values);

}  // namespace test
