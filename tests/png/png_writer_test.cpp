// Indexed PNG files read back with libpng: IHDR says 4-bit palette, PLTE holds the bitmap's colour
// table, the pixels are the bitmap's, top row first, and tRNS clears exactly the chosen index.
#include "png/png_writer.h"
#include "extract/run_extraction.h"
#include "image/dib_image.h"
#include "image/picture_writer.h"
#include "tests/support/rom_builder.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::TempDir;

// What libpng reads from a file, pixels unpacked to one index a byte.
struct ReadPng {
    // True only when ReadInto got through png_read_end without libpng jumping back; a file that
    // cannot be opened leaves it false and every list empty.
    bool ok = false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    std::vector<png_color> palette;
    std::vector<png_byte> alpha;  // tRNS entries; empty without the chunk
    std::vector<Bytes> rows;      // top row first, one byte per pixel
    // Rows as libpng hands them, two pixels a byte with the left pixel in the high nibble; kept so
    // a test can look at the padding nibble after an odd width's last pixel.
    std::vector<Bytes> packedRows;
};

// libpng leaves by a long jump on an error, so the reading keeps its objects outside this frame.
bool ReadInto(std::FILE* file, ReadPng& out) {
    // With no error callbacks given, libpng's default handler reports the error and long-jumps to
    // the buffer that setjmp fills below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // setjmp returns nonzero only when libpng jumps back after an error; both objects are then
    // freed and the read counts as failed, though fields already filled keep their values.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    int interlace = 0;
    png_get_IHDR(png, info, &out.width, &out.height, &out.bitDepth, &out.colourType, &interlace,
                 nullptr, nullptr);
    png_colorp palette = nullptr;
    int colours = 0;
    // The palette is copied out because the pointer libpng returns belongs to the info object,
    // which is freed at the end of this function.
    if (png_get_PLTE(png, info, &palette, &colours)) out.palette.assign(palette, palette + colours);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    // tRNS is optional; without it alpha stays empty, which the tests take to mean every entry is
    // opaque.
    if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr))
        out.alpha.assign(alpha, alpha + alphaCount);
    // At 4 bits a row takes (width + 1) / 2 bytes, so 3 pixels need 2 bytes and the last byte
    // holds one padding nibble.
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    out.packedRows.assign(out.height, Bytes(rowBytes));
    for (Bytes& row : out.packedRows) png_read_row(png, row.data(), nullptr);
    // Reading to the end also takes the chunks after the pixels, so a file cut short fails here
    // through the long jump.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Reads, then unpacks each packed row into one index per byte; the unpacking assumes 4 bits a
// pixel, whatever depth IHDR gave.
ReadPng ReadPngFile(const std::string& path) {
    ReadPng out;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return out;
    out.ok = ReadInto(file, out);
    std::fclose(file);
    for (const Bytes& packed : out.packedRows) {
        Bytes row(out.width);
        for (png_uint_32 x = 0; x < out.width; ++x)
            row[x] = x % 2 == 0 ? packed[x / 2] >> 4 : packed[x / 2] & 0x0F;
        out.rows.push_back(row);
    }
    return out;
}

// The same from a BMP file of 4 bits: its colour table and its rows, turned top first.
struct ReadBmp {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<png_color> palette;
    std::vector<Bytes> rows;
};

// Builds a little-endian 32-bit value; the top byte is cast before its shift by 24, so a byte of
// 0x80 or more does not shift into the sign of an int.
std::uint32_t Le32(const Bytes& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Takes header fields at fixed offsets: width at 18, height at 22, the offset of the pixels at 10,
// and the colour table at 54, right after a 14-byte file header and a 40-byte info header.
ReadBmp ReadBmpFile(const std::string& path) {
    const Bytes file = test::ReadFile(path);
    ReadBmp out;
    out.width = static_cast<std::int32_t>(Le32(file, 18));
    out.height = static_cast<std::int32_t>(Le32(file, 22));
    // BMP colour entries are stored as blue, green, red and a reserved byte, so each one is
    // reordered into png_color's red, green, blue.
    for (std::size_t i = 0; i < 16; ++i)
        out.palette.push_back(
            png_color{file[54 + 4 * i + 2], file[54 + 4 * i + 1], file[54 + 4 * i]});
    // Each stored row takes stride bytes, padding included, and only its first width nibbles are
    // read.
    const std::size_t stride = static_cast<std::size_t>(CDibImage::StrideFor(out.width, 4));
    const std::size_t pixels = Le32(file, 10);
    // Rows are taken bottom first, as a BMP with a positive height stores them, so walking y from
    // height - 1 down to 0 gives rows top first; for height 2, stored row 1 comes first and then
    // row 0.
    for (std::int32_t y = out.height - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(out.width));
        for (std::size_t x = 0; x < row.size(); ++x) {
            const std::uint8_t byte = file[pixels + static_cast<std::size_t>(y) * stride + x / 2];
            row[x] = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
        }
        out.rows.push_back(row);
    }
    return out;
}

// Compares entry by entry; lists of different lengths, such as an empty PNG palette against
// sixteen BMP colours, are unequal.
bool SameColours(const std::vector<png_color>& a, const std::vector<png_color>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue)
            return false;
    return true;
}

// Pictures of every parity and the largest size a stage asks for.
struct SizeCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;

    // Lets gtest print a case by its name rather than by its raw bytes.
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class PngSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngSizeTest, ReadsBackAsTheBitmap) {
    const SizeCase& c = GetParam();
    TempDir dir;
    // Red steps by 16 with i, so all sixteen entries differ and a palette entry out of place or
    // out of order shows.
    RgbQuad colours[16];
    for (std::uint8_t i = 0; i < 16; ++i)
        colours[i] = RgbQuad{static_cast<std::uint8_t>(16 * i), static_cast<std::uint8_t>(255 - i),
                             static_cast<std::uint8_t>(7 * i + 3), 0};
    CDibImage bitmap;
    ASSERT_TRUE(bitmap.Create(c.width, c.height, 4, colours, 16));
    // Each storage byte differs from its neighbours, and the half byte after an odd width's last
    // pixel is set, so a row taken from the wrong place or a stray nibble shows.
    for (std::int32_t row = 0; row < c.height; ++row)
        for (std::int32_t byte = 0; byte < bitmap.Stride(); ++byte)
            bitmap.StorageRow(row)[byte] = static_cast<std::uint8_t>(row * 31 + byte * 7 + 1);
    const std::string bmpPath = dir / "picture.bmp";
    const std::string pngPath = dir / "picture.png";
    // The BMP is the reference: both files come from one bitmap and are read back by separate
    // readers.
    ASSERT_TRUE(bitmap.WriteBitmapFile(bmpPath.c_str()));
    PngFileWriter writer;
    ASSERT_TRUE(writer.Write(bitmap, pngPath.c_str()));

    const ReadPng png = ReadPngFile(pngPath);
    const ReadBmp bmp = ReadBmpFile(bmpPath);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, static_cast<png_uint_32>(c.width));
    EXPECT_EQ(png.height, static_cast<png_uint_32>(c.height));
    EXPECT_EQ(png.bitDepth, 4);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_TRUE(SameColours(png.palette, bmp.palette));
    // The default writer was asked for no transparency, so no tRNS chunk may appear.
    EXPECT_TRUE(png.alpha.empty());
    EXPECT_EQ(png.rows, bmp.rows);
    // With an odd width the low nibble of each row's last byte is padding; for width 3 the pixel
    // at x = 2 is the high nibble of byte 1, and the low nibble must be zero even though the
    // bitmap's own padding nibble was set.
    if (c.width % 2 != 0) {
        for (const Bytes& packed : png.packedRows) EXPECT_EQ(packed.back() & 0x0F, 0);
    }
}

// The lambda names each case, so a failure reads like
// PngFileWriter/PngSizeTest.ReadsBackAsTheBitmap/OddWidth.
INSTANTIATE_TEST_SUITE_P(PngFileWriter, PngSizeTest,
                         ::testing::Values(SizeCase{"OnePixel", 1, 1}, SizeCase{"OddWidth", 3, 2},
                                           SizeCase{"SmallestMisc", 14, 16},
                                           SizeCase{"LargestMisc", 168, 128},
                                           SizeCase{"LargestStage", 510, 255}),
                         [](const auto& row) { return std::string(row.param.name); });

// --transparent N: entry N clear, every other entry opaque (those past the tRNS entries are).
class PngTransparencyTest : public ::testing::TestWithParam<int> {};

TEST_P(PngTransparencyTest, ClearsExactlyThatIndex) {
    const int index = GetParam();
    TempDir dir;
    CDibImage bitmap;
    ASSERT_TRUE(bitmap.Create(16, 1, 4, nullptr, 0));
    // Byte i holds 2i in its high nibble and 2i + 1 in its low one; byte 3 is 0x67, for example,
    // so the row reads the indices 0 to 15 in order.
    for (std::uint8_t i = 0; i < 8; ++i)
        bitmap.StorageRow(0)[i] = static_cast<std::uint8_t>(0x01 * (2 * i + 1) + 0x10 * (2 * i));
    PngFileWriter writer(static_cast<std::uint8_t>(index));
    ASSERT_TRUE(writer.Write(bitmap, (dir / "t.png").c_str()));

    const ReadPng png = ReadPngFile(dir / "t.png");
    ASSERT_TRUE(png.ok);
    // tRNS stops at the chosen index, so index 10 gives 11 entries; entries past the chunk count
    // as opaque, as PNG defines and as the loop below reads them.
    ASSERT_EQ(png.alpha.size(), static_cast<std::size_t>(index + 1));
    for (int entry = 0; entry < 16; ++entry) {
        const int alpha = entry < static_cast<int>(png.alpha.size())
                              ? png.alpha[static_cast<std::size_t>(entry)]
                              : 255;
        EXPECT_EQ(alpha, entry == index ? 0 : 255) << "entry " << entry;
    }
    EXPECT_EQ(png.rows[0], (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

INSTANTIATE_TEST_SUITE_P(PngFileWriter, PngTransparencyTest, ::testing::Values(0, 10, 15),
                         [](const auto& row) { return "Index" + std::to_string(row.param); });

// Four refusals in turn: a bitmap never created, one of 8 bits a pixel, a path whose folder is
// missing, and a path that is a folder.
TEST(PngFileWriter, RefusesWhatItCannotWrite) {
    TempDir dir;
    CDibImage bitmap;
    PngFileWriter writer;
    EXPECT_FALSE(writer.Write(bitmap, (dir / "empty.png").c_str()));
    ASSERT_TRUE(bitmap.Create(4, 4, 8, nullptr, 0));
    EXPECT_FALSE(writer.Write(bitmap, (dir / "eight.png").c_str()));
    EXPECT_FALSE(test::FileExists(dir / "eight.png"));
    ASSERT_TRUE(bitmap.Create(4, 4, 4, nullptr, 0));
    EXPECT_FALSE(writer.Write(bitmap, (dir / "missing/x.png").c_str()));
    fs::create_directory(dir / "folder.png");
    EXPECT_FALSE(writer.Write(bitmap, (dir / "folder.png").c_str()));
}

// A whole sample extraction in both formats: every PNG against the BMP of the same name.
struct FolderCase {
    const char* folder;
    std::size_t pictures;

    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.folder; }
};

// The extraction runs once for the whole suite, and every folder case reads its shared output
// through the static members.
class PngSampleTest : public ::testing::TestWithParam<FolderCase> {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        test::WriteFile(*dir_ / "sample.smc", test::Sample(sample::Game::Jp).bytes);
        fs::create_directory(*dir_ / "out");
        BitmapFileWriter bmp;
        PngFileWriter png;
        PictureWriter* const writers[] = {&bmp, &png};
        // Both writers are handed to the one run, and the tests then expect a .bmp and a .png of
        // every picture.
        const ExtractionOptions options{writers, nullptr, {}};
        result_ = RunExtraction((*dir_ / "sample.smc").c_str(), (*dir_ / "out").c_str(), 0, nullptr,
                                &options);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static TempDir* dir_;
    static std::int32_t result_;
};

TempDir* PngSampleTest::dir_ = nullptr;
// Any value but kRunCompleted fails every case, so this value also stands for a setup that never
// stored a result.
std::int32_t PngSampleTest::result_ = -100;

TEST_P(PngSampleTest, EveryPngHoldsItsBitmap) {
    ASSERT_EQ(result_, kRunCompleted);
    const fs::path folder = *dir_ / (std::string("out/") + GetParam().folder);
    std::size_t compared = 0;
    // Only .bmp entries drive the loop; a .png without its .bmp is caught by the count of entries
    // at the end.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".bmp") continue;
        const std::string name = entry.path().filename().string();
        fs::path pngPath = entry.path();
        pngPath.replace_extension(".png");
        const ReadPng png = ReadPngFile(pngPath.string());
        const ReadBmp bmp = ReadBmpFile(entry.path().string());
        ASSERT_TRUE(png.ok) << name;
        EXPECT_EQ(png.bitDepth, 4) << name;
        EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE) << name;
        EXPECT_EQ(png.width, static_cast<png_uint_32>(bmp.width)) << name;
        EXPECT_EQ(png.height, static_cast<png_uint_32>(bmp.height)) << name;
        EXPECT_TRUE(SameColours(png.palette, bmp.palette)) << name;
        EXPECT_EQ(png.rows, bmp.rows) << name;
        ++compared;
    }
    EXPECT_EQ(compared, GetParam().pictures);
    // The folder must hold exactly one PNG per bitmap and nothing else: 84 bitmaps in Creatures
    // mean 168 entries.
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {})),
              2 * compared);
}

// Each count is the number of pictures expected in that folder from the Jp sample written in
// SetUpTestSuite.
INSTANTIATE_TEST_SUITE_P(PngSample, PngSampleTest,
                         ::testing::Values(FolderCase{"Creatures", 84},
                                           FolderCase{"Wall_Ornates", 120},
                                           FolderCase{"Floor_Ornates", 54}, FolderCase{"Misc", 86}),
                         [](const auto& row) { return std::string(row.param.folder); });

}  // namespace
