// What the picture reader makes of each form of file: the colours of every pixel, and for indexed
// files the palette, the indices and the transparent entry; then the files it refuses, each with
// the reason the user is told.
#include "picture_reader/picture_file.h"
#include "tests/support/picture_encoders.h"
#include "tests/support/rom_builder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using picture_reader::PictureError;
using picture_reader::PictureFile;
using picture_reader::ReadPicture;
using picture_reader::ReadPictureFile;
using picture_reader::Rgba;
using test::BmpForm;
using test::Colour;
using test::EncodeBmp;
using test::EncodePng;
using test::PngColour;
using test::PngForm;
using Bytes = std::vector<std::uint8_t>;

// Odd widths leave part of a byte (and padding) after each row's last pixel.
constexpr int kWidth = 5;
// kPixels, 15, is the length of every pixel list below unless a case gives its own size; in a
// 4-bit row the five pixels fill two bytes and half of a third.
constexpr int kHeight = 3;
constexpr int kPixels = kWidth * kHeight;

// n colours, all different.
std::vector<Rgba> Palette(std::size_t n) {
    // Red alone tells entries apart for n up to 256, since entry i has red i, green 255 - i and
    // blue (i x 37 + 11) & 0xFF; entry 2, for example, is (2, 253, 85).
    std::vector<Rgba> palette;
    for (std::uint32_t i = 0; i < n; ++i)
        palette.push_back(Colour(i, 255 - i, (i * 37 + 11) & 0xFF));
    return palette;
}

std::vector<std::uint8_t> IndicesBelow(std::uint32_t n, int pixels = kPixels) {
    // Pixel i gets index (i x 7 + 3) mod n; as 7 shares no factor with 2, 4, 11, 16 or 256, the
    // first n pixels all get different indices. With n = 16 the 15 pixels read 3, 10, 1, 8, 15, 6,
    // 13, 4, 11, 2, 9, 0, 7, 14, 5, using every entry but 12.
    std::vector<std::uint8_t> indices;
    for (int i = 0; i < pixels; ++i) indices.push_back(static_cast<std::uint8_t>((i * 7 + 3) % n));
    return indices;
}

template <typename T>
std::vector<T> Widen(const std::vector<std::uint8_t>& values) {
    return std::vector<T>(values.begin(), values.end());
}

// The picture a file should read as.
PictureFile Expected(int width, int height, std::vector<Rgba> pixels,
                     std::vector<Rgba> palette = {}, std::vector<std::uint8_t> indices = {},
                     int transparentIndex = -1) {
    // Direct-colour files leave palette and indices empty and transparentIndex at -1, and the test
    // compares all six fields, so a reader that filled these for an RGB file would fail.
    PictureFile picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = std::move(pixels);
    picture.palette = std::move(palette);
    picture.indices = std::move(indices);
    picture.transparentIndex = transparentIndex;
    return picture;
}

PictureFile ExpectedIndexed(const std::vector<Rgba>& palette,
                            const std::vector<std::uint8_t>& indices, int transparentIndex = -1,
                            int width = kWidth, int height = kHeight) {
    // Each pixel is the palette entry its index names, alpha included, so a cleared entry makes
    // its pixels transparent in the expected result too.
    std::vector<Rgba> pixels;
    for (std::uint8_t index : indices) pixels.push_back(palette[index]);
    return Expected(width, height, pixels, palette, indices, transparentIndex);
}

struct ReadCase {
    std::string name;
    Bytes file;
    PictureFile expected;

    // Lets gtest print a case by its name instead of its bytes.
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

// The name is Png<depth>BitPalette; ReadCases adds a suffix to the two cases that would otherwise
// share one.
ReadCase IndexedPng(int bitDepth, std::size_t colours) {
    const std::vector<Rgba> palette = Palette(colours);
    const std::vector<std::uint8_t> indices = IndicesBelow(static_cast<std::uint32_t>(colours));
    return {"Png" + std::to_string(bitDepth) + "BitPalette",
            EncodePng(kWidth, kHeight, {PngColour::Palette, bitDepth, false, palette, {}},
                      Widen<std::uint16_t>(indices)),
            ExpectedIndexed(palette, indices)};
}

// form comes by value, so its bitCount and table are replaced here while the caller's other fields
// (header size, colours used, row order) stay; the name defaults to Bmp<bits>Bit.
ReadCase IndexedBmp(int bitCount, std::size_t colours, BmpForm form = {}, std::string name = {}) {
    const std::vector<Rgba> palette = Palette(colours);
    const std::vector<std::uint8_t> indices = IndicesBelow(static_cast<std::uint32_t>(colours));
    form.bitCount = bitCount;
    form.table = palette;
    if (name.empty()) name = "Bmp" + std::to_string(bitCount) + "Bit";
    return {name, EncodeBmp(kWidth, kHeight, form, Widen<std::uint32_t>(indices)),
            ExpectedIndexed(palette, indices)};
}

// A sample of a depth and its 8-bit value: 16-bit samples are 8-bit values times 257, which the
// reader scales back exactly; smaller depths widen by repeating their bits.
struct Sample {
    std::uint16_t value;
    std::uint32_t eight;
};
// For 16 bits the value is seed % 256 times 257, e.g. seed 1000 gives 232 and 59624. Smaller
// depths keep seed mod 2^depth and scale by 255 / top, which is whole for tops 1, 3, 15 and 255: a
// 4-bit 3 reads as 3 x 17 = 51, a 2-bit 2 as 170.
Sample SampleOf(std::uint32_t seed, int bitDepth) {
    if (bitDepth == 16) {
        const std::uint32_t eight = seed % 256;
        return {static_cast<std::uint16_t>(eight * 257), eight};
    }
    const std::uint32_t top = (1u << bitDepth) - 1;
    const std::uint32_t value = seed % (top + 1);
    return {static_cast<std::uint16_t>(value), value * 255 / top};
}

// Grey of any depth, read as the same value in all three channels.
ReadCase GreyPng(int bitDepth, bool alpha) {
    std::vector<std::uint16_t> samples;
    std::vector<Rgba> pixels;
    for (std::uint32_t i = 0; i < kPixels; ++i) {
        // The grey seeds step by 7919, which leaves 15 mod 16, so a 4-bit grey goes 3, 2, 1, 0,
        // 15, 14, and so on down to 5 over the 15 pixels; alpha uses a different sequence (i x
        // 61).
        const Sample grey = SampleOf(i * 7919 + 3, bitDepth);
        // Without alpha the value of this Sample is never written; only its 8-bit 0xFF, full
        // opacity, goes into the expected pixel.
        const Sample opacity = alpha ? SampleOf(i * 61, bitDepth) : Sample{0, 0xFF};
        // Samples go grey then alpha for each pixel, the order of a grey-alpha PNG row.
        samples.push_back(grey.value);
        if (alpha) samples.push_back(opacity.value);
        pixels.push_back(Colour(grey.eight, grey.eight, grey.eight, opacity.eight));
    }
    const PngColour colour = alpha ? PngColour::GreyAlpha : PngColour::Grey;
    return {std::string(alpha ? "PngGreyAlpha" : "PngGrey") + std::to_string(bitDepth),
            EncodePng(kWidth, kHeight, {colour, bitDepth, false, {}, {}}, samples),
            Expected(kWidth, kHeight, pixels)};
}

// RGB and RGBA of 8 or 16 bits: 16-bit samples are the 8-bit ones times 257, read back exactly.
ReadCase ColourPng(int bitDepth, bool alpha, bool interlaced = false, int width = kWidth,
                   int height = kHeight) {
    // 257 turns an 8-bit value into the 16-bit one with the same byte twice, 0xAB into 0xABAB, so
    // scaling back must return it exactly.
    const std::uint32_t scale = bitDepth == 16 ? 257 : 1;
    std::vector<std::uint16_t> samples;
    std::vector<Rgba> pixels;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(width * height); ++i) {
        // Blue, 255 - i, differs for every pixel and stays at 193 or above over the 63 pixels of
        // the largest (9 x 7) case.
        const std::uint32_t r = i * 40 & 0xFF, g = i * 13 & 0xFF, b = 255 - i;
        const std::uint32_t a = alpha ? i * 17 & 0xFF : 0xFF;
        for (std::uint32_t channel : {r, g, b})
            samples.push_back(static_cast<std::uint16_t>(channel * scale));
        if (alpha) samples.push_back(static_cast<std::uint16_t>(a * scale));
        pixels.push_back(Colour(r, g, b, a));
    }
    std::string name = std::string(alpha ? "PngRgba" : "PngRgb") + std::to_string(bitDepth);
    // The suffix keeps the 9 x 7 interlaced RGBA case apart from the plain 8-bit RGBA one.
    if (interlaced) name += "Interlaced";
    return {name,
            EncodePng(width, height,
                      {alpha ? PngColour::Rgba : PngColour::Rgb, bitDepth, interlaced, {}, {}},
                      samples),
            Expected(width, height, pixels)};
}

ReadCase ColourBmp(int bitCount, bool alpha) {
    std::vector<std::uint32_t> values;
    std::vector<Rgba> pixels;
    for (std::uint32_t i = 0; i < kPixels; ++i) {
        std::uint32_t r = i * 40 & 0xFF, g = i * 13 & 0xFF, b = 255 - i;
        // Without alpha the file's alpha byte is 0, which the expected pixel below turns into
        // 0xFF.
        const std::uint32_t a = alpha ? i * 17 & 0xFF : 0;
        values.push_back(Colour(r, g, b, a));
        if (bitCount == 16) {  // five bits a channel, widened by repeating the top bits
            // Example: red 120 keeps its top five bits (120) and gets them again in its low three
            // bits from 120 >> 5 = 3, reading as 123.
            for (std::uint32_t* channel : {&r, &g, &b})
                *channel = (*channel >> 3) << 3 | *channel >> 5;
        }
        // A 32-bit file whose alpha is 0 everywhere has no alpha: its pixels are opaque.
        pixels.push_back(Colour(r, g, b, alpha ? a : 0xFF));
    }
    // Only the bit count is set; the table stays empty.
    BmpForm form;
    form.bitCount = bitCount;
    return {"Bmp" + std::to_string(bitCount) + "Bit" + (alpha ? "Alpha" : ""),
            EncodeBmp(kWidth, kHeight, form, values), Expected(kWidth, kHeight, pixels)};
}

std::vector<ReadCase> ReadCases() {
    // The 4-bit file of 11 colours leaves five entries a 4-bit index could reach unused, and the
    // palette read must still have the file's 11 entries.
    std::vector<ReadCase> cases = {IndexedPng(1, 2), IndexedPng(2, 4), IndexedPng(4, 16),
                                   IndexedPng(4, 11), IndexedPng(8, 256)};
    // Without these suffixes cases 2 and 3 would both be Png4BitPalette, and gtest refuses two
    // parameters of one name.
    cases.back().name += "256";
    cases[3].name += "Of11";

    // A palette file with one fully transparent entry names it; its pixels carry the tRNS alphas.
    std::vector<Rgba> clear = Palette(16);
    // Entry 2 gets alpha 0 and entry 5 alpha 0x80; only the fully clear entry counts, so
    // transparentIndex is 2. IndicesBelow(16) puts index 2 at pixel 9 and 5 at pixel 14, so both
    // alphas show in the pixels.
    clear[2] &= 0x00FFFFFF;
    clear[5] = (clear[5] & 0x00FFFFFF) | 0x80000000;
    const std::vector<std::uint8_t> indices16 = IndicesBelow(16);
    cases.push_back({"PngPaletteOneTransparent",
                     EncodePng(kWidth, kHeight, {PngColour::Palette, 4, false, clear, {}},
                               Widen<std::uint16_t>(indices16)),
                     ExpectedIndexed(clear, indices16, 2)});
    // Clearing entry 7 too (used at pixel 12) leaves two clear entries, which name no single
    // transparent index: -1.
    std::vector<Rgba> twoClear = clear;
    twoClear[7] &= 0x00FFFFFF;
    cases.push_back({"PngPaletteTwoTransparent",
                     EncodePng(kWidth, kHeight, {PngColour::Palette, 4, false, twoClear, {}},
                               Widen<std::uint16_t>(indices16)),
                     ExpectedIndexed(twoClear, indices16, -1)});
    // Interlaced: the passes are put together into whole rows.
    const std::vector<std::uint8_t> indices63 = IndicesBelow(16, 9 * 7);
    cases.push_back({"PngPaletteInterlaced",
                     EncodePng(9, 7, {PngColour::Palette, 4, true, Palette(16), {}},
                               Widen<std::uint16_t>(indices63)),
                     ExpectedIndexed(Palette(16), indices63, -1, 9, 7)});

    // PNG allows grey of 1 to 16 bits, but grey with alpha and RGB only of 8 or 16.
    for (int depth : {1, 2, 4, 8, 16}) cases.push_back(GreyPng(depth, false));
    for (int depth : {8, 16}) cases.push_back(GreyPng(depth, true));
    for (int depth : {8, 16})
        for (bool alpha : {false, true}) cases.push_back(ColourPng(depth, alpha));
    cases.push_back(ColourPng(8, true, true, 9, 7));

    // A tRNS colour of a grey or RGB file makes exactly the pixels of that colour clear.
    {
        // GreyPng(4) puts the 4-bit value 3 only at pixel 0, by the 7919 step above, so the key
        // clears exactly that pixel.
        ReadCase grey = GreyPng(4, false);
        const std::uint16_t key = 3;  // grey 0x33
        grey.name = "PngGreyTransparentColour";
        std::vector<std::uint16_t> samples;
        for (Rgba& pixel : grey.expected.pixels) {
            // Each 8-bit grey divided by 17 is the 4-bit sample GreyPng wrote; the file is then
            // encoded again, this time with the tRNS key.
            samples.push_back(static_cast<std::uint16_t>((pixel & 0xFF) / 17));
            if ((pixel & 0xFF) == 0x33) pixel &= 0x00FFFFFF;
        }
        grey.file = EncodePng(kWidth, kHeight, {PngColour::Grey, 4, false, {}, {{key}}}, samples);
        cases.push_back(grey);
        ReadCase rgb = ColourPng(8, false);
        rgb.name = "PngRgbTransparentColour";
        std::vector<std::uint16_t> rgbSamples;
        for (Rgba& pixel : rgb.expected.pixels) {
            // Red, green and blue come from the low, middle and high bytes of an Rgba, the order
            // of an RGB PNG's samples.
            for (int shift : {0, 8, 16})
                rgbSamples.push_back(static_cast<std::uint16_t>(pixel >> shift & 0xFF));
            if ((pixel & 0x00FFFFFF) == Colour(120, 39, 252, 0)) pixel &= 0x00FFFFFF;  // pixel 3
        }
        // Blue, 255 - i, differs between any two pixels, so the key (120, 39, 252), that is 3 x
        // 40, 3 x 13 and 255 - 3, matches one pixel alone.
        rgb.file = EncodePng(kWidth, kHeight, {PngColour::Rgb, 8, false, {}, {{120, 39, 252}}},
                             rgbSamples);
        cases.push_back(rgb);
    }

    cases.push_back(IndexedBmp(1, 2));
    cases.push_back(IndexedBmp(4, 16));
    cases.push_back(IndexedBmp(8, 256));
    BmpForm used;
    // An 8-bit file whose header says 16 colours used carries a 16-entry table, and the palette
    // read must have those 16, not 256.
    used.coloursUsed = 16;
    cases.push_back(IndexedBmp(8, 16, used, "Bmp8BitOf16Colours"));
    BmpForm topDown;
    // The top row comes first in the file; the expected picture is the same as for the bottom-up
    // file.
    topDown.topDown = true;
    cases.push_back(IndexedBmp(8, 256, topDown, "Bmp8BitTopRowFirst"));
    BmpForm core;
    // A 12-byte core header stores table entries in three bytes, not four, so the table and the
    // pixel data sit elsewhere than with a 40-byte header.
    core.headerSize = 12;
    cases.push_back(IndexedBmp(4, 16, core, "Bmp4BitCoreHeader"));
    // Each size moves the colour table to 14 + size bytes into the file, e.g. 138 for the 124-byte
    // header.
    for (std::uint32_t size : {56u, 108u, 124u}) {
        BmpForm longer;
        longer.headerSize = size;
        cases.push_back(IndexedBmp(8, 256, longer, "Bmp8BitHeader" + std::to_string(size)));
    }
    // A table that holds a colour twice: the indices are the file's, not the first entry's.
    {
        std::vector<Rgba> twice = Palette(16);
        // Entry 9 now repeats entry 3; index 3 is at pixel 0 and index 9 at pixel 10, and pixel 10
        // must read as 9.
        twice[9] = twice[3];
        const std::vector<std::uint8_t> indices = IndicesBelow(16);
        BmpForm form;
        form.table = twice;
        cases.push_back({"Bmp4BitColourTwice",
                         EncodeBmp(kWidth, kHeight, form, Widen<std::uint32_t>(indices)),
                         ExpectedIndexed(twice, indices)});
    }
    // At 16, 24 and 32 bits the pixels carry their colours; the 32-bit files come with alpha 0
    // everywhere and with varied alpha.
    cases.push_back(ColourBmp(16, false));
    cases.push_back(ColourBmp(24, false));
    cases.push_back(ColourBmp(32, false));
    cases.push_back(ColourBmp(32, true));
    return cases;
}

class ReadPictureTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadPictureTest, ReadsPixelsPaletteAndIndices) {
    const ReadCase& c = GetParam();
    const PictureFile picture = ReadPicture(c.file);
    // Each field is checked on its own, so a failure names the field that differs.
    EXPECT_EQ(picture.width, c.expected.width);
    EXPECT_EQ(picture.height, c.expected.height);
    EXPECT_EQ(picture.pixels, c.expected.pixels);
    EXPECT_EQ(picture.palette, c.expected.palette);
    EXPECT_EQ(picture.indices, c.expected.indices);
    EXPECT_EQ(picture.transparentIndex, c.expected.transparentIndex);
}

// Each case's name becomes its test's name, so names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Forms, ReadPictureTest, ::testing::ValuesIn(ReadCases()),
                         [](const auto& test) { return test.param.name; });

// --- Files the reader refuses -------------------------------------------------------------------

Bytes SmallPng() {
    // A valid 4-bit, 16-colour PNG, the base each refused PNG alters.
    return EncodePng(kWidth, kHeight, {PngColour::Palette, 4, false, Palette(16), {}},
                     Widen<std::uint16_t>(IndicesBelow(16)));
}

Bytes SmallBmp(BmpForm form = {}) {
    // The table is always 16 colours; callers choose the other fields of the form.
    form.table = Palette(16);
    return EncodeBmp(kWidth, kHeight, form, Widen<std::uint32_t>(IndicesBelow(16)));
}

Bytes Cut(Bytes bytes, std::size_t length) {
    // Only used to shorten: every length below is smaller than the file.
    bytes.resize(length);
    return bytes;
}

void Set32(Bytes& bytes, std::size_t at, std::uint32_t value, bool bigEndian = false) {
    // Writes little-endian by default, as BMP fields are, or big-endian, as PNG's; 100000
    // (0x186A0) little-endian is A0 86 01 00.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
}

// A PNG whose header claims a size, with a valid checksum so that only the size is wrong.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
    // IHDR follows the 8-byte signature: its length at 8, type at 12, width at 16, height at 20,
    // and after its 13 data bytes the CRC at 29.
    Bytes png = SmallPng();
    Set32(png, 16, width, true);
    Set32(png, 20, height, true);
    const auto crc = crc32(0, png.data() + 12, 17);  // chunk type and IHDR's 13 bytes
    Set32(png, 29, static_cast<std::uint32_t>(crc), true);
    return png;
}

// The PNG's first IDAT chunk, located by walking the chunks.
std::size_t IdatOffset(const Bytes& png) {
    // Chunks start after the 8-byte signature; each takes 12 bytes (length, type, CRC) plus its
    // big-endian data length, so IHDR at 8 with 13 data bytes puts the next chunk at 33.
    std::size_t at = 8;
    while (std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       png.begin() + static_cast<std::ptrdiff_t>(at + 8)) != "IDAT")
        at += 12 + (std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                    std::size_t{png[at + 2]} << 8 | png[at + 3]);
    return at;
}

struct BadCase {
    std::string name;
    Bytes file;
    std::string reason;  // a part of the message

    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

constexpr std::string_view kText = "These words were saved under a picture's name.\n";

std::vector<BadCase> BadCases() {
    const Bytes png = SmallPng();
    const Bytes bmp = SmallBmp();
    // PngCutInImageData keeps IDAT's length, its type and two of its data bytes (idat + 10).
    const std::size_t idat = IdatOffset(png);
    // A PNG ends with its 12-byte IEND chunk, so removing 6 bytes leaves its length and half its
    // type; a cut at 20 bytes ends after IHDR's width, before its height.
    std::vector<BadCase> cases = {
        {"Empty", {}, "the file is empty"},
        {"Text", Bytes(kText.begin(), kText.end()), "neither a PNG nor a BMP file"},
        {"PngCutInSignature", Cut(png, 4), "cut short"},
        {"PngCutInHeader", Cut(png, 20), "cut short"},
        {"PngCutInImageData", Cut(png, idat + 10), "cut short"},
        {"PngCutBeforeEnd", Cut(png, png.size() - 6), "cut short"},
        {"PngHugeSize", PngClaiming(100000, 100000), "claims 100000 x 100000 pixels"},
        {"PngWideAndFlat", PngClaiming(2000000, 1), "claims 2000000 x 1 pixels"},
        {"PngBadChecksum",
         [&] {
             Bytes b = png;
             // Byte 30 lies in IHDR's CRC (29 to 32), so only the checksum is wrong.
             b[30] ^= 0xFF;
             return b;
         }(),
         "not a readable PNG"},
        {"BmpRle8", SmallBmp({8, {}, 40, 1, 0, false}), "save it uncompressed"},
        {"BmpRle4", SmallBmp({4, {}, 40, 2, 0, false}), "save it uncompressed"},
        {"BmpJpegCompressed",
         [] {
             Bytes b = SmallBmp();
             // Offset 30 is the compression field; 4 is the JPEG code, as 1 and 2 above are RLE8
             // and RLE4.
             Set32(b, 30, 4);
             return b;
         }(),
         "save it uncompressed"},
        {"Bmp2Bit", SmallBmp({2, {}, 40, 0, 4, false}), "4 or 8 bits a pixel"},
        {"BmpDepth7",
         [&] {
             Bytes b = bmp;
             // Offset 28 is the low byte of the bit count.
             b[28] = 7;
             return b;
         }(),
         "7 bits a pixel"},
        {"BmpCutInHeader", Cut(bmp, 20), "cut short"},
        {"BmpCutInPixels", Cut(bmp, bmp.size() - 1), "cut short"},
        {"BmpHugeSize",
         [&] {
             Bytes b = bmp;
             // Offsets 18 and 22 hold width and height.
             Set32(b, 18, 100000);
             Set32(b, 22, 100000);
             return b;
         }(),
         "claims 100000 x 100000 pixels"},
        {"BmpHugeSizeTopDown",
         [&] {
             Bytes b = bmp;
             Set32(b, 18, 70000);
             // A negative height means top-down rows, so the size claimed is still 70000 x 70000.
             Set32(b, 22, static_cast<std::uint32_t>(-70000));
             return b;
         }(),
         "claims 70000 x 70000 pixels"},
        {"BmpNegativeWidth",
         [&] {
             Bytes b = bmp;
             Set32(b, 18, static_cast<std::uint32_t>(-5));
             return b;
         }(),
         "negative width"},
        {"BmpNoPixels",
         [&] {
             Bytes b = bmp;
             // A height of 0 gives no rows at all.
             Set32(b, 22, 0);
             return b;
         }(),
         "no pixels"},
        {"BmpUnknownHeader",
         [&] {
             Bytes b = bmp;
             // Offset 14 holds the info header's size; 64 is not one the reader takes.
             Set32(b, 14, 64);
             return b;
         }(),
         "info header of 64 bytes"},
        {"BmpPixelsInsideHeader",
         [&] {
             Bytes b = bmp;
             // Offset 10 is where the pixels start; 20 falls inside the 14-byte file header and
             // the info header after it.
             Set32(b, 10, 20);
             return b;
         }(),
         "inside its header"},
        {"BmpNoColourTable",
         [&] {
             Bytes b = bmp;
             // 54 is 14 + 40, just past the info header, which leaves no room for the colour table
             // this indexed file needs.
             Set32(b, 10, 54);
             return b;
         }(),
         "without a colour table"},
        {"BmpPlanes",
         [&] {
             Bytes b = bmp;
             // Offset 26 is the planes field, which BMP requires to be 1.
             b[26] = 2;
             return b;
         }(),
         "planes"},
    };

    // Indices past the palette: a 4-bit PNG of 3 colours, a 4-bit BMP whose header gives 3.
    std::vector<std::uint16_t> samples(kPixels, 1);
    // Pixel 7 lies at x = 7 mod 5 = 2, y = 7 / 5 = 1, as the message names it; 9 fits in 4 bits
    // but is past 3 entries.
    samples[7] = 9;
    cases.push_back(
        {"PngIndexPastPalette",
         EncodePng(kWidth, kHeight, {PngColour::Palette, 4, false, Palette(3), {}}, samples),
         "pixel (2, 1) has index 9, past the file's 3 palette entries"});
    BmpForm three;
    three.table = Palette(3);
    // coloursUsed 3 makes the header give a 3-entry table, so index 9 is past it though a 4-bit
    // index could reach 15.
    three.coloursUsed = 3;
    cases.push_back({"BmpIndexPastTable",
                     EncodeBmp(kWidth, kHeight, three,
                               std::vector<std::uint32_t>(samples.begin(), samples.end())),
                     "pixel (2, 1) has index 9, past the file's 3 palette entries"});
    return cases;
}

class BadPictureTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPictureTest, IsRefusedWithItsReason) {
    const BadCase& c = GetParam();
    try {
        // Any other exception type escapes the try and fails the test.
        ReadPicture(c.file);
        ADD_FAILURE() << "read without error";
    } catch (const PictureError& error) {
        EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadPictureTest, ::testing::ValuesIn(BadCases()),
                         [](const auto& test) { return test.param.name; });

// Every prefix of a small PNG and BMP (long enough to tell which) is refused as cut short, and
// never read as a picture.
TEST(BadPicture, EveryCutIsRefused) {
    for (const Bytes& file : {SmallPng(), SmallBmp()}) {
        // From 2 bytes on there is enough of the signature to tell PNG from BMP; the full length
        // is left out, as it reads.
        for (std::size_t length = 2; length < file.size(); ++length) {
            try {
                ReadPicture(Cut(file, length));
                ADD_FAILURE() << "a cut to " << length << " bytes was read";
            } catch (const PictureError& error) {
                EXPECT_NE(std::string(error.what()).find("cut short"), std::string::npos)
                    << length << ": " << error.what();
            }
        }
    }
}

// --- Files on disk ------------------------------------------------------------------------------

std::string ReasonForFile(const std::string& path) {
    // Returns the message, or "read" when the file is read, a text none of the expected messages
    // equals.
    try {
        ReadPictureFile(path);
    } catch (const PictureError& error) {
        return error.what();
    }
    return "read";
}

TEST(ReadPictureFile, ReadsTheFileWhole) {
    test::TempDir dir;
    const Bytes png = SmallPng();
    test::WriteFile(dir / "picture.bmp", png);  // told by its bytes, not its name
    const PictureFile picture = ReadPictureFile(dir / "picture.bmp");
    // The indices show it was read as the PNG SmallPng made.
    EXPECT_EQ(picture.indices, IndicesBelow(16));
}

TEST(ReadPictureFile, TellsWhyAFileCannotBeRead) {
    test::TempDir dir;
    // The message ends in the system's own text for the error, so the expected one is built with
    // strerror.
    EXPECT_EQ(ReasonForFile(dir / "missing.png"),
              std::string("cannot be read: ") + std::strerror(ENOENT));
    // A directory with a picture's name must fail with EISDIR, not read as empty.
    std::filesystem::create_directory(dir / "folder.png");
    EXPECT_EQ(ReasonForFile(dir / "folder.png"),
              std::string("cannot be read: ") + std::strerror(EISDIR));
    test::WriteFile(dir / "empty.png", {});
    EXPECT_EQ(ReasonForFile(dir / "empty.png"), "the file is empty");
#ifndef _WIN32
    if (geteuid() != 0) {  // the superuser reads any file
        test::WriteFile(dir / "locked.png", SmallPng());
        // With no permissions the open fails with EACCES.
        std::filesystem::permissions(dir / "locked.png", std::filesystem::perms::none);
        EXPECT_EQ(ReasonForFile(dir / "locked.png"),
                  std::string("cannot be read: ") + std::strerror(EACCES));
    }
#endif
}

}  // namespace
