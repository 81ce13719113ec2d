// Pictures turned into the game's indices: by the file's own indices when its palette is the
// game's, by colour otherwise, with ties, transparency and the errors the user is told. The same
// edited picture saved in every form an editor may choose gives the same indices.
#include "image/dib_image.h"
#include "picture_reader/picture_file.h"
#include "png/png_writer.h"
#include "tests/support/picture_encoders.h"
#include "tests/support/rom_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

using picture_reader::PictureError;
using picture_reader::PictureFile;
using picture_reader::ReadPicture;
using picture_reader::Rgba;
using picture_reader::ToGameIndices;
using test::BmpForm;
using test::Colour;
using test::PngColour;
using Indices = std::vector<std::uint8_t>;
using Bytes = std::vector<std::uint8_t>;

// The game's 16 colours; entries 3 and 9 share a colour, and so do 12 and 14.
constexpr std::array<Rgba, 16> kGame = {
    Colour(0, 0, 0),     Colour(255, 255, 255), Colour(200, 40, 40),  Colour(40, 200, 40),
    Colour(40, 40, 200), Colour(16, 48, 90),    Colour(120, 120, 0),  Colour(0, 120, 120),
    Colour(120, 0, 120), Colour(40, 200, 40),   Colour(250, 160, 10), Colour(10, 160, 250),
    Colour(96, 96, 96),  Colour(160, 80, 20),   Colour(96, 96, 96),   Colour(230, 230, 180)};

// A 4 x 2 picture. The original has 9 where the edit has 3 at pixel 1 and the other way round at
// pixel 0; both share a colour, so only the index path tells them apart.
constexpr int kWidth = 4;
constexpr int kHeight = 2;
// kOriginal and kEdited differ only at pixels 0, 1, 4 and 5, where they swap entries of a shared
// colour, and at pixel 6, where black 0 becomes white 1.
const Indices kOriginal = {3, 9, 3, 9, 12, 14, 0, 5};
const Indices kEdited = {9, 3, 3, 9, 14, 12, 1, 5};
// The edit by colour: shared colours keep the original's index there.
const Indices kByColour = {3, 9, 3, 9, 12, 14, 1, 5};

std::vector<Rgba> ColoursOf(const Indices& indices, const std::vector<Rgba>& palette) {
    // Each index gives its palette entry's colour, alpha included.
    std::vector<Rgba> colours;
    for (std::uint8_t index : indices) colours.push_back(palette[index]);
    return colours;
}

PictureFile Indexed(std::vector<Rgba> palette, Indices indices, int transparentIndex = -1) {
    // Pixels follow from palette and indices, so both the index path and the colour path see the
    // same colours.
    PictureFile picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.pixels = ColoursOf(indices, palette);
    picture.palette = std::move(palette);
    picture.indices = std::move(indices);
    picture.transparentIndex = transparentIndex;
    return picture;
}

PictureFile Colours(std::vector<Rgba> pixels) {
    // Only pixels, no palette or indices, so only the colour path applies.
    PictureFile picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.pixels = std::move(pixels);
    return picture;
}

// A copy of kGame as a vector, for a case to change.
std::vector<Rgba> Game() { return {kGame.begin(), kGame.end()}; }

// The game's palette with entry i moved to 15 - i, and indices to match.
std::vector<Rgba> Reversed(std::vector<Rgba> palette) {
    std::reverse(palette.begin(), palette.end());
    return palette;
}
Indices Mirrored(Indices indices) {
    // 15 - index points at the same colour in a Reversed palette, e.g. game entry 9 sits at 6.
    for (std::uint8_t& index : indices) index = static_cast<std::uint8_t>(15 - index);
    return indices;
}

std::vector<Rgba> WithAlpha(std::vector<Rgba> palette, std::size_t entry, std::uint32_t alpha) {
    // Keeps the colour's low 24 bits and sets the top byte, where Rgba holds alpha; alpha 0 makes
    // the entry fully clear.
    palette[entry] = (palette[entry] & 0xFFFFFF) | alpha << 24;
    return palette;
}

struct MapCase {
    std::string name;
    PictureFile picture;
    Indices original;
    Indices expected;

    friend void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<MapCase> MapCases() {
    // The game's 16 followed by 240 more; indices stay below 16, and the index path is still
    // expected though entry 120, (120, 120, 0), repeats the game's entry 6.
    std::vector<Rgba> promoted = Game();
    for (std::uint32_t i = 16; i < 256; ++i) promoted.push_back(Colour(i, i, 0));
    std::vector<Rgba> firstTwoSwapped = Game();
    // Swapping black and white makes the palette differ from the game's, forcing the colour path;
    // swappedEdit swaps indices 0 and 1 too, so every pixel keeps kEdited's colour.
    std::swap(firstTwoSwapped[0], firstTwoSwapped[1]);
    Indices swappedEdit = kEdited;
    // swappedEdit is {9, 3, 3, 9, 14, 12, 0, 5}; with entry 9 clear and transparent,
    // TransparentEntryInPlace keeps 9 at pixels 0 and 3, maps pixel 1 (index 3, the colour 9
    // shares) to the original's 9, and pixel 6's white to 1.
    for (std::uint8_t& index : swappedEdit) index = index == 0 ? 1 : index == 1 ? 0 : index;
    // Clear at pixels 0 and 3; the others by colour.
    const Indices clearAt0 = {0, 3, 3, 0, 12, 14, 1, 5};
    // Pixel 1 has index 3's colour, shared with 9, and takes the original's 9;
    // TransparentEntryMoved puts the clear black at entry 15 of a reversed palette, and its pixels
    // still come out as 0.
    const Indices clearAt0ByColour = {0, 9, 3, 0, 12, 14, 1, 5};

    // A trace of TiesWhereTheOriginalDiffersTakeTheLowest: pixel 2 is grey where the original has
    // green 3, so it takes 12, the lower of 12 and 14; pixel 4 is green where the original has
    // grey 12, so it takes 3, the lower of 3 and 9.
    return {
        {"GamePaletteByIndex", Indexed(Game(), kEdited), kOriginal, kEdited},
        {"GamePaletteWithAlphaByIndex", Indexed(WithAlpha(Game(), 0, 0), kEdited, 0), kOriginal,
         kEdited},
        {"PromotedTo8BitsByIndex", Indexed(promoted, kEdited), kOriginal, kEdited},
        {"ReorderedByColour", Indexed(Reversed(Game()), Mirrored(kEdited)), kOriginal, kByColour},
        {"FifteenColoursByColour",
         Indexed(std::vector<Rgba>(kGame.begin(), kGame.end() - 1), kEdited), kOriginal, kByColour},
        {"RgbByColour", Colours(ColoursOf(kEdited, Game())), kOriginal, kByColour},
        {"SemiTransparentByColour", Colours([] {
             std::vector<Rgba> pixels = ColoursOf(kEdited, Game());
             // Alpha 0xFF becomes 0x80; partial alpha leaves each pixel matched by its colour.
             for (Rgba& pixel : pixels) pixel &= 0x80FFFFFF;
             return pixels;
         }()),
         kOriginal, kByColour},
        // Without an original, or where its index has another colour, the lowest entry.
        {"TiesWithoutOriginalTakeTheLowest",
         Colours(ColoursOf(kEdited, Game())),
         {},
         {3, 3, 3, 3, 12, 12, 1, 5}},
        {"TiesWhereTheOriginalDiffersTakeTheLowest",
         Colours(ColoursOf({9, 9, 14, 14, 3, 3, 12, 12}, Game())),
         kOriginal,
         {3, 9, 12, 12, 3, 3, 12, 12}},
        // One transparent entry: kept in place (even where its colour is shared), moved with the
        // palette, or recoloured to one the game does not have.
        {"TransparentEntryInPlace",
         Indexed(WithAlpha(firstTwoSwapped, 9, 0), swappedEdit /* 9 at 0 and 3 */, 9),
         kOriginal,
         {9, 9, 3, 9, 12, 14, 1, 5}},
        {"TransparentEntryMoved",
         Indexed(WithAlpha(Reversed(Game()), 15, 0), Mirrored(clearAt0), 15), kOriginal,
         clearAt0ByColour},
        {"TransparentEntryRecoloured",
         Indexed(
             [] {
                 // Entry 0 turns clear magenta, a colour the game lacks, while the rest stays the
                 // game's; pixels of index 0 still give 0, and pixel 1 (index 3) gives the
                 // original's 9, as on the colour path.
                 std::vector<Rgba> palette = Game();
                 palette[0] = Colour(255, 0, 255, 0);
                 return palette;
             }(),
             clearAt0, 0),
         kOriginal, clearAt0ByColour},
        // Two clear entries name no transparent index: their pixels go by colour.
        {"TwoTransparentEntriesByColour",
         Indexed(WithAlpha(WithAlpha(Reversed(Game()), 15, 0), 6, 0), Mirrored(kEdited), -1),
         kOriginal, kByColour},
    };
}

// In TwoTransparentEntriesByColour the clear entries 15 and 6 hold black and the green of 3 and 9;
// pixels 0 and 3 use entry 6 and still take the original's 3 and 9 by colour.
class ToGameIndicesTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(ToGameIndicesTest, MapsEachPixel) {
    const MapCase& c = GetParam();
    // Each case passes its own original; an empty one leaves no index to prefer at a tie.
    EXPECT_EQ(ToGameIndices(c.picture, kGame, c.original, kWidth, kHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ToGameIndicesTest, ::testing::ValuesIn(MapCases()),
                         [](const auto& test) { return test.param.name; });

struct ErrorCase {
    std::string name;
    PictureFile picture;
    std::string message;

    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<ErrorCase> ErrorCases() {
    // The same 256 entries as in MapCases, so index 200 has a colour but lies past the game's 15.
    std::vector<Rgba> promoted = Game();
    for (std::uint32_t i = 16; i < 256; ++i) promoted.push_back(Colour(i, i, 0));
    Indices past = kEdited;
    // Pixel 6 is (2, 1): x = 6 mod 4, y = 6 / 4.
    past[6] = 200;
    std::vector<Rgba> stray = ColoursOf(kEdited, Game());
    // #123456 is in no entry; the nearest is 5, (16, 48, 90) or #10305A, off by 2, 4 and 4.
    stray[6] = Colour(0x12, 0x34, 0x56);
    std::vector<Rgba> clearStray = stray;
    // Clearing its alpha does not excuse it: the message only adds "(fully transparent)".
    clearStray[6] &= 0xFFFFFF;
    // Six black pixels with width 3 make a 3 x 2 picture against the 4 x 2 the call asks for.
    PictureFile narrow = Colours(std::vector<Rgba>(3 * kHeight, kGame[0]));
    narrow.width = 3;
    return {
        {"IndexPast15", Indexed(promoted, past),
         "pixel (2, 1) has index 200; the picture has 16 colours, 0 to 15"},
        {"ColourNotInPalette", Colours(stray),
         "pixel (2, 1) has colour #123456, which is not in the picture's palette; the nearest "
         "entry is 5, #10305A"},
        {"ClearColourNotInPalette", Colours(clearStray),
         "pixel (2, 1) has colour #123456 (fully transparent), which is not in the picture's "
         "palette; the nearest entry is 5, #10305A"},
        {"WrongSize", narrow, "the picture is 3 x 2 pixels; it must stay 4 x 2"},
    };
}

class ToGameIndicesErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ToGameIndicesErrorTest, NamesThePixel) {
    const ErrorCase& c = GetParam();
    try {
        ToGameIndices(c.picture, kGame, kOriginal, kWidth, kHeight);
        ADD_FAILURE() << "mapped without error";
    } catch (const PictureError& error) {
        // The whole message is compared, so its wording, coordinates and colour format are all
        // part of the test.
        EXPECT_EQ(std::string(error.what()), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ToGameIndicesErrorTest, ::testing::ValuesIn(ErrorCases()),
                         [](const auto& test) { return test.param.name; });

// --- One edit, every form an editor may save it in ----------------------------------------------

// A 7 x 5 picture using every entry, with both entries of each shared colour; the original has
// the other entry of the pair at two places.
constexpr int kFormWidth = 7;
constexpr int kFormHeight = 5;

Indices FormEdit(std::uint32_t colours = 16) {
    Indices indices;
    // Pixel i gets (i x 5 + 2) mod colours: 2, 7, 12, 1 and on. As 5 shares no factor with 16, the
    // first 16 pixels use every entry; index 3 lands at pixels 13 and 29, index 9 at 11 and 27.
    for (std::uint32_t i = 0; i < kFormWidth * kFormHeight; ++i)
        indices.push_back(static_cast<std::uint8_t>((i * 5 + 2) % colours));
    return indices;
}

Indices FormOriginal() {
    Indices original = FormEdit();
    // Swapping 3 and 9, which share a colour, leaves the original looking the same while differing
    // from the edit at four pixels.
    for (std::uint8_t& index : original) index = index == 3 ? 9 : index == 9 ? 3 : index;
    return original;
}

// What the colour path makes of the edit: each shared colour takes the original's index.
Indices FormByColour() { return FormOriginal(); }

// Grey colours for the grey files: entry i is grey i x 17, which a 4-bit grey sample i reads as.
std::array<Rgba, 16> Greys() {
    std::array<Rgba, 16> greys{};
    // Entry 15 is (255, 255, 255); every grey differs, so the grey cases expect the edit even
    // though the original swaps 3 and 9.
    for (std::uint32_t i = 0; i < 16; ++i) greys[i] = Colour(i * 17, i * 17, i * 17);
    return greys;
}

template <typename T>
std::vector<T> Widen(const Indices& values) {
    return std::vector<T>(values.begin(), values.end());
}

std::vector<std::uint16_t> Channels(const Indices& indices, const std::array<Rgba, 16>& palette,
                                    bool alpha, std::uint32_t scale = 1) {
    std::vector<std::uint16_t> samples;
    for (std::uint8_t index : indices) {
        // Red, green and blue from the low three bytes, then an opaque alpha if asked, all times
        // scale (257 for 16 bits).
        for (int shift : {0, 8, 16})
            samples.push_back(static_cast<std::uint16_t>((palette[index] >> shift & 0xFF) * scale));
        if (alpha) samples.push_back(static_cast<std::uint16_t>(0xFF * scale));
    }
    return samples;
}

std::vector<std::uint32_t> BmpColours(const Indices& indices, std::uint32_t alpha) {
    std::vector<std::uint32_t> values;
    // Only the top byte changes: 0 for the 24-bit file, 0xFF for the 32-bit one.
    for (std::uint8_t index : indices) values.push_back((kGame[index] & 0xFFFFFF) | alpha << 24);
    return values;
}

struct FormCase {
    std::string name;
    Bytes file;
    std::array<Rgba, 16> colours;
    Indices original;
    Indices expected;

    friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<FormCase> FormCases() {
    const Indices edit = FormEdit();
    const std::vector<Rgba> game = Game();
    std::vector<Rgba> promoted = game;
    // 240 more entries past the game's 16; indices stay below 16, so the file palette's first 16
    // still match the game.
    for (std::uint32_t i = 16; i < 256; ++i) promoted.push_back(Colour(i, 0, i));
    std::vector<Rgba> reordered = game;
    // Rotating left by 5 puts game entry k at (k + 11) mod 16, e.g. game 0 at 11 and game 5 at 0,
    // which reorderedEdit below follows.
    std::rotate(reordered.begin(), reordered.begin() + 5, reordered.end());
    Indices reorderedEdit = edit;
    for (std::uint8_t& index : reorderedEdit) index = static_cast<std::uint8_t>((index + 11) % 16);
    // two and four use only entries 0 to 1 and 0 to 3; the 1-bit palette is the game's first two,
    // so two maps unchanged.
    const Indices two = FormEdit(2);
    const Indices four = FormEdit(4);
    const std::array<Rgba, 16> greyColours = Greys();
    const std::vector<Rgba> greys(greyColours.begin(), greyColours.end());
    // Four colours, none of them shared: entry 3 of the file is the game's 5.
    Indices fourMapped = four;
    // The 2-bit palette is game 0, 1, 2 and 5; only its entry 3 differs from the game index it
    // stands for.
    for (std::uint8_t& index : fourMapped) index = index == 3 ? 5 : index;

    // Builds a 7 x 5 PNG with no tRNS.
    auto png = [](PngColour colour, int depth, std::vector<Rgba> palette,
                  std::vector<std::uint16_t> samples, bool interlaced = false) {
        return test::EncodePng(kFormWidth, kFormHeight,
                               {colour, depth, interlaced, std::move(palette), {}}, samples);
    };
    auto bmp = [](int bitCount, std::vector<Rgba> table, std::vector<std::uint32_t> values,
                  std::uint32_t headerSize = 40) {
        // headerSize 12 gives the core header, 40 the usual info header.
        BmpForm form;
        form.bitCount = bitCount;
        form.table = std::move(table);
        form.headerSize = headerSize;
        return test::EncodeBmp(kFormWidth, kFormHeight, form, values);
    };
    const Indices original = FormOriginal();
    const Indices byColour = FormByColour();
    // Files whose palette starts with the game's 16 expect the edit; reordered palettes and direct
    // colour expect byColour, the original wherever 3 and 9 meet.
    return {
        {"Png4BitGamePalette", png(PngColour::Palette, 4, game, Widen<std::uint16_t>(edit)), kGame,
         original, edit},
        {"Png8BitPromoted", png(PngColour::Palette, 8, promoted, Widen<std::uint16_t>(edit)), kGame,
         original, edit},
        {"Png8BitReordered",
         png(PngColour::Palette, 8, reordered, Widen<std::uint16_t>(reorderedEdit)), kGame,
         original, byColour},
        {"Png4BitReorderedInterlaced",
         png(PngColour::Palette, 4, reordered, Widen<std::uint16_t>(reorderedEdit), true), kGame,
         original, byColour},
        {"Png1Bit", png(PngColour::Palette, 1, {game[0], game[1]}, Widen<std::uint16_t>(two)),
         kGame, original, two},
        {"Png2Bit",
         png(PngColour::Palette, 2, {game[0], game[1], game[2], game[5]},
             Widen<std::uint16_t>(four)),
         kGame, original, fourMapped},
        {"PngRgb8", png(PngColour::Rgb, 8, {}, Channels(edit, kGame, false)), kGame, original,
         byColour},
        {"PngRgb16", png(PngColour::Rgb, 16, {}, Channels(edit, kGame, false, 257)), kGame,
         original, byColour},
        {"PngRgba8", png(PngColour::Rgba, 8, {}, Channels(edit, kGame, true)), kGame, original,
         byColour},
        {"PngRgba16", png(PngColour::Rgba, 16, {}, Channels(edit, kGame, true, 257)), kGame,
         original, byColour},
        {"PngGrey4", png(PngColour::Grey, 4, {}, Widen<std::uint16_t>(edit)), Greys(), original,
         edit},
        {"PngGrey8",
         png(PngColour::Grey, 8, {},
             [&] {
                 std::vector<std::uint16_t> samples;
                 for (std::uint8_t index : edit)
                     samples.push_back(static_cast<std::uint16_t>(index * 17));
                 return samples;
             }()),
         Greys(), original, edit},
        {"PngGreyAlpha16",
         png(PngColour::GreyAlpha, 16, {},
             [&] {
                 std::vector<std::uint16_t> samples;
                 for (std::uint8_t index : edit) {
                     // Times 257 widens to 16 bits; 0xFFFF is full opacity.
                     samples.push_back(static_cast<std::uint16_t>(index * 17 * 257));
                     samples.push_back(0xFFFF);
                 }
                 return samples;
             }()),
         Greys(), original, edit},
        {"PngGreyPalette", png(PngColour::Palette, 4, greys, Widen<std::uint16_t>(edit)), Greys(),
         original, edit},
        {"Bmp4BitGameTable", bmp(4, game, Widen<std::uint32_t>(edit)), kGame, original, edit},
        {"Bmp4BitCoreHeader", bmp(4, game, Widen<std::uint32_t>(edit), 12), kGame, original, edit},
        {"Bmp8BitPromoted", bmp(8, promoted, Widen<std::uint32_t>(edit)), kGame, original, edit},
        {"Bmp8BitReordered", bmp(8, reordered, Widen<std::uint32_t>(reorderedEdit)), kGame,
         original, byColour},
        {"Bmp1Bit", bmp(1, {game[0], game[1]}, Widen<std::uint32_t>(two)), kGame, original, two},
        {"Bmp24Bit", bmp(24, {}, BmpColours(edit, 0)), kGame, original, byColour},
        {"Bmp32Bit", bmp(32, {}, BmpColours(edit, 0xFF)), kGame, original, byColour},
    };
}

class EveryFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(EveryFormTest, GivesTheEditedIndices) {
    const FormCase& c = GetParam();
    // The file is read first, then mapped, so both steps are tested together.
    const PictureFile picture = ReadPicture(c.file);
    EXPECT_EQ(ToGameIndices(picture, c.colours, c.original, kFormWidth, kFormHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryFormTest, ::testing::ValuesIn(FormCases()),
                         [](const auto& test) { return test.param.name; });

// The extraction's own files, BMP and PNG (with its transparent entry), read back by index as the
// bitmap's pixels, including the entries that share a colour: an unchanged tree is unchanged.
TEST(ExtractedFiles, ReadBackAsTheirIndices) {
    test::TempDir dir;
    // kGame keeps red in its low byte and blue in bits 16 to 23; RgbQuad takes blue, green, red
    // and a zero.
    RgbQuad table[16];
    for (std::size_t i = 0; i < 16; ++i)
        table[i] = RgbQuad{static_cast<std::uint8_t>(kGame[i] >> 16),
                           static_cast<std::uint8_t>(kGame[i] >> 8),
                           static_cast<std::uint8_t>(kGame[i]), 0};
    const Indices edit = FormEdit();
    CDibImage bitmap;
    // A 4-bit bitmap with a 16-entry table; the test stops if it cannot be made.
    ASSERT_TRUE(bitmap.Create(kFormWidth, kFormHeight, 4, table, 16));
    for (int y = 0; y < kFormHeight; ++y) {
        // Picture row y is written to storage row 4 - y, a bottom-up order.
        std::uint8_t* row = bitmap.StorageRow(kFormHeight - 1 - y);
        for (int x = 0; x < kFormWidth; ++x) {
            const std::uint8_t index = edit[static_cast<std::size_t>(y * kFormWidth + x)];
            // Two pixels a byte, even x in the high nibble: pixel 0 (index 2) sets byte 0's high
            // nibble, pixel 1 (index 7) its low one; 7 pixels leave byte 3's low nibble unused.
            row[x / 2] = static_cast<std::uint8_t>(x % 2 == 0 ? (row[x / 2] & 0x0F) | index << 4
                                                              : (row[x / 2] & 0xF0) | index);
        }
    }
    BitmapFileWriter bmpWriter;
    PngFileWriter pngWriter(std::uint8_t{9});
    // Both writers take the same bitmap, so the two files carry the same table and indices.
    ASSERT_TRUE(bmpWriter.Write(bitmap, (dir / "picture.bmp").c_str()));
    ASSERT_TRUE(pngWriter.Write(bitmap, (dir / "picture.png").c_str()));
    for (const char* name : {"picture.bmp", "picture.png"}) {
        const PictureFile picture = picture_reader::ReadPictureFile(dir / name);
        // The indices read must be the edit's own, 3s and 9s included, though those two entries
        // share a colour.
        EXPECT_EQ(picture.indices, edit) << name;
        // Against FormOriginal, whose 3s and 9s are swapped, only the index path keeps the edit;
        // the colour path would give FormOriginal.
        EXPECT_EQ(ToGameIndices(picture, kGame, FormOriginal(), kFormWidth, kFormHeight), edit)
            << name;
    }
}

}  // namespace
