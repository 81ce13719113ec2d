/*
 * Tests ExportItemImage, which reads Raw/NNN.bin under the request's raw folder and writes a 4-bit
 * bitmap. The raw file holds pixels packed two to a byte, in top-down rows of (width + 1) / 2
 * bytes, and the bitmap's 16-entry table is built from the request's palette. Each test builds
 * folders with ItemFolders, runs an export and then reads the output back or checks that none
 * appeared. A StageReport, when passed, counts failed writes only: a missing raw file or a size
 * giving no pixels returns false without counting. The last test has Pillow decode a file to
 * confirm that another reader agrees on size and colours.
 */
#include "image/item_image.h"

#include "tests/support/rom_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
using test::TempDir;

constexpr std::size_t kPixelRows = 118;  // 54 header bytes and 16 colour entries

// A Raw folder with item files, and an output folder, below one temporary folder.
struct ItemFolders : TempDir {
    // Raw is where every request points; Out receives most outputs.
    ItemFolders() {
        std::filesystem::create_directory(*this / "Raw");
        std::filesystem::create_directory(*this / "Out");
    }
    // Pads the number to three digits, so item 7 becomes Raw/007.bin, the name the export reads.
    void Item(unsigned number, const Bytes& bytes) const {
        char name[16];
        std::snprintf(name, sizeof name, "Raw/%03u.bin", number);
        test::WriteFile(*this / name, bytes);
    }
    // Stores the output path in outputPath so the c_str pointer inside the request outlives the
    // caller's temporary string. The next Request replaces it, so each request is used before
    // another is made.
    ItemImageRequest Request(unsigned number, std::int32_t width, std::int32_t height,
                             const std::uint32_t* palette, const std::string& output) {
        outputPath = output;
        return ItemImageRequest{PathBuffer((*this / "Raw").c_str()),
                                number,
                                width,
                                height,
                                palette,
                                outputPath.c_str()};
    }
    std::string outputPath;
};

// k * 0x111111 puts the same value in all three colour bytes, from 0x000000 at index 0 to 0xFFFFFF
// at 15.
const std::array<std::uint32_t, 16> kGreys = [] {
    std::array<std::uint32_t, 16> palette{};
    for (std::uint32_t k = 0; k < 16; ++k) palette[k] = k * 0x111111;
    return palette;
}();

// raw is the item file's content; rows includes each row's padding to 4 bytes.
struct PixelCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    Bytes raw;
    Bytes rows;  // the file's pixel rows, bottom row first

    friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }
};

class PixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelTest, TurnsTopDownRawRowsIntoBottomUpStorage) {
    const PixelCase& c = GetParam();
    ItemFolders dir;
    dir.Item(7, c.raw);
    StageReport report;
    ASSERT_TRUE(ExportItemImage(dir.Request(7, c.width, c.height, kGreys.data(), dir / "Out/7.bmp"),
                                &report));
    const Bytes file = test::ReadFile(dir / "Out/7.bmp");
    ASSERT_EQ(file.size(), kPixelRows + c.rows.size());
    EXPECT_EQ(Bytes(file.begin() + kPixelRows, file.end()), c.rows);
    EXPECT_EQ(report.failedFiles, 0u);
}

// Width4Height2 traced: 4 pixels take 2 raw bytes per row, so the top row is 01 23 and the bottom
// 45 67, each padded to 4 bytes, bottom first. ShortFile runs out after 45. ExtraBytes uses 1 byte
// per row and never reads 33 44. Width9 copies 5 bytes per row, so the sixth raw byte falls past
// the only row.
INSTANTIATE_TEST_SUITE_P(
    ItemImage, PixelTest,
    ::testing::Values(
        PixelCase{
            "Width4Height2", 4, 2, {0x01, 0x23, 0x45, 0x67}, {0x45, 0x67, 0, 0, 0x01, 0x23, 0, 0}},
        // The low nibble of an odd row's last byte fills the half byte after its last pixel.
        PixelCase{"OddWidthKeepsTheLowNibble", 3, 1, {0xAB, 0xCD}, {0xAB, 0xCD, 0, 0}},
        PixelCase{"OddWidthRowsTakeWholeBytes",
                  3,
                  2,
                  {0xAB, 0xCD, 0x12, 0x34},
                  {0x12, 0x34, 0, 0, 0xAB, 0xCD, 0, 0}},
        PixelCase{
            "ShortFileLeavesZeros", 4, 2, {0x01, 0x23, 0x45}, {0x45, 0, 0, 0, 0x01, 0x23, 0, 0}},
        PixelCase{"EmptyFileLeavesZeros", 4, 2, {}, Bytes(8, 0)},
        PixelCase{
            "ExtraBytesAreIgnored", 2, 2, {0x11, 0x22, 0x33, 0x44}, {0x22, 0, 0, 0, 0x11, 0, 0, 0}},
        PixelCase{
            "Width9UsesFiveOfEightBytes", 9, 1, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 0, 0, 0}}),
    [](const auto& row) { return std::string(row.param.name); });

// Each palette value holds red in bits 0-7, green in 8-15 and blue in 16-23, written as blue,
// green, red and a zero byte. So 0x00123456 at index 15 lands at 54 + 15 * 4 = 114 as 12 34 56 00,
// and the report argument may be left out.
TEST(ItemImage, ColourEntriesGoBlueGreenRedReserved) {
    ItemFolders dir;
    dir.Item(1, {});
    std::array<std::uint32_t, 16> palette{};
    palette[0] = 0x00FF8000;  // blue 255, green 128, red 0
    palette[1] = 0xAB0000FF;  // bits 24-31 do not reach the file
    palette[15] = 0x00123456;
    ASSERT_TRUE(ExportItemImage(dir.Request(1, 2, 2, palette.data(), dir / "Out/1.bmp")));
    const Bytes file = test::ReadFile(dir / "Out/1.bmp");
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 62),
              (Bytes{0xFF, 0x80, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(Bytes(file.begin() + 114, file.begin() + 118), (Bytes{0x12, 0x34, 0x56, 0x00}));
}

// A raw file that cannot be read as a file stops the export before any output is opened, so it is
// no write failure.
TEST(ItemImage, MissingRawFileWritesNothingAndIsNotCounted) {
    ItemFolders dir;
    StageReport report;
    EXPECT_FALSE(
        ExportItemImage(dir.Request(13, 4, 4, kGreys.data(), dir / "Out/13.bmp"), &report));
    EXPECT_FALSE(test::FileExists(dir / "Out/13.bmp"));
    EXPECT_EQ(report.failedFiles, 0u);

    // A folder in the raw file's place is no raw file either.
    std::filesystem::create_directory(dir / "Raw/013.bin");
    EXPECT_FALSE(
        ExportItemImage(dir.Request(13, 4, 4, kGreys.data(), dir / "Out/13.bmp"), &report));
    EXPECT_FALSE(test::FileExists(dir / "Out/13.bmp"));
    EXPECT_EQ(report.failedFiles, 0u);
}

struct SizeCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;

    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class NoPixelsTest : public ::testing::TestWithParam<SizeCase> {};

// A short image makes the ornate stage ask for such sizes; they get no file and count as no
// write failure, and an existing file of that name stays as it was.
TEST_P(NoPixelsTest, WritesNoFile) {
    ItemFolders dir;
    dir.Item(3, Bytes(64, 0xFF));
    test::WriteFile(dir / "Out/kept.bmp", {1, 2, 3});
    StageReport report;
    // The second call targets an existing file, showing the size check comes before the output is
    // opened. CDibImage::WriteBitmapFile with height 0, by contrast, truncates its file.
    EXPECT_FALSE(ExportItemImage(
        dir.Request(3, GetParam().width, GetParam().height, kGreys.data(), dir / "Out/3.bmp"),
        &report));
    EXPECT_FALSE(ExportItemImage(
        dir.Request(3, GetParam().width, GetParam().height, kGreys.data(), dir / "Out/kept.bmp"),
        &report));
    EXPECT_FALSE(test::FileExists(dir / "Out/3.bmp"));
    EXPECT_EQ(test::ReadFile(dir / "Out/kept.bmp"), (Bytes{1, 2, 3}));
    EXPECT_EQ(report.failedFiles, 0u);
}

INSTANTIATE_TEST_SUITE_P(ItemImage, NoPixelsTest,
                         ::testing::Values(SizeCase{"UnreadWidth", -2, 5},
                                           SizeCase{"UnreadHeight", 4, -1},
                                           SizeCase{"BothUnread", -2, -1},
                                           SizeCase{"ZeroWidth", 0, 3},
                                           SizeCase{"ZeroHeight", 4, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// 4096 x 4096 at 4 bits needs 2048 bytes per row, 8 MiB in all. The export gives false without
// creating the file or counting a failure.
TEST(ItemImage, TooLargeForTheStorageWritesNoFile) {
    ItemFolders dir;
    dir.Item(3, {});
    StageReport report;
    EXPECT_FALSE(
        ExportItemImage(dir.Request(3, 4096, 4096, kGreys.data(), dir / "Out/3.bmp"), &report));
    EXPECT_FALSE(test::FileExists(dir / "Out/3.bmp"));
    EXPECT_EQ(report.failedFiles, 0u);
}

struct WriteFailureCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    bool folderInTheWay;  // else the output goes to /dev/full

    friend void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }
};

class WriteFailureTest : public ::testing::TestWithParam<WriteFailureCase> {};

// Whether the output cannot be created or its bytes are refused, each failed export adds exactly
// one to failedFiles.
TEST_P(WriteFailureTest, IsCountedOnce) {
    const WriteFailureCase& c = GetParam();
    if (!c.folderInTheWay && !std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ItemFolders dir;
    dir.Item(5, Bytes(100, 0x12));
    std::string output = "/dev/full";
    if (c.folderInTheWay) {
        // A folder at the output path makes opening it for writing fail.
        output = dir / "Out/5.bmp";
        std::filesystem::create_directory(output);
    }
    StageReport report;
    EXPECT_FALSE(
        ExportItemImage(dir.Request(5, c.width, c.height, kGreys.data(), output), &report));
    EXPECT_EQ(report.failedFiles, 1u);
    // Without a report the failure is still told by the result.
    EXPECT_FALSE(ExportItemImage(dir.Request(5, c.width, c.height, kGreys.data(), output)));
}

// ShortWrite writes 118 + 100 * 100 bytes against FailedClose's 134, so on /dev/full the error
// comes during the pixel write rather than only at close.
INSTANTIATE_TEST_SUITE_P(ItemImage, WriteFailureTest,
                         ::testing::Values(WriteFailureCase{"CannotCreate", 4, 4, true},
                                           WriteFailureCase{"FailedClose", 4, 4, false},
                                           WriteFailureCase{"ShortWrite", 200, 100, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The independent readers are Linux programs.
#ifndef _WIN32
// Runs a command and returns what it printed, or nothing when it did not exit with 0.
bool RunCommand(const std::string& command, std::string& output) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // The output string is appended to, not replaced, so a caller clears it between commands. The
    // return is true only for a normal exit with code 0.
    const int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An independent reader sees the size and the colours: rows top first, the left pixel of each byte
// in its high nibble, colours from the table.
TEST(ItemImage, IndependentReaderSeesSizeAndColours) {
    ItemFolders dir;
    // 5 x 3: raw rows of 3 bytes, top row first.
    dir.Item(9, {0x12, 0x34, 0x5F, 0xAB, 0xCD, 0xEF, 0x00, 0x00, 0x0F});
    // Red k * 16, green 255 - k and blue k * 3 differ for every index, so a read-back colour
    // identifies its index.
    std::array<std::uint32_t, 16> palette{};
    for (std::uint32_t k = 0; k < 16; ++k)
        palette[k] = (k * 16) | ((255 - k) << 8) | ((k * 3) << 16);
    ASSERT_TRUE(ExportItemImage(dir.Request(9, 5, 3, palette.data(), dir / "Out/9.bmp")));

    // Prints width and height, then the RGB of seven pixels given as (x, y) with y counted from
    // the top row.
    const std::string probe =
        "import sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1]).convert('RGB')\n"
        "print(im.size[0], im.size[1])\n"
        "for x, y in ((0, 0), (1, 0), (4, 0), (0, 1), (3, 1), (4, 2), (0, 2)):\n"
        "    print(*im.getpixel((x, y)))\n";
    test::WriteFile(dir / "probe.py", Bytes(probe.begin(), probe.end()));
    std::string output;
    // Skips when python3 or its Pillow module is missing; stderr of the import check is discarded.
    if (!std::filesystem::exists("/usr/bin/python3") ||
        !RunCommand("/usr/bin/python3 -c 'import PIL' 2>/dev/null", output))
        GTEST_SKIP() << "no Pillow for /usr/bin/python3";
    output.clear();
    // Both paths are single-quoted for the shell.
    ASSERT_TRUE(RunCommand(
        "/usr/bin/python3 '" + dir / "probe.py" + "' '" + dir / "Out/9.bmp" + "'", output));

    // Formats an index's colour as Pillow prints it: red from the low byte, then green, then blue.
    auto colour = [&](std::uint32_t index) {
        const std::uint32_t p = palette[index];
        return std::to_string(p & 0xFF) + " " + std::to_string((p >> 8) & 0xFF) + " " +
               std::to_string((p >> 16) & 0xFF) + "\n";
    };
    // Traced from the raw bytes: (0,0) and (1,0) are nibbles 1 and 2 of 0x12, and (4,0) is the
    // high nibble 5 of 0x5F. (0,1) is A of 0xAB and (3,1) the low nibble D of 0xCD. In the last
    // row both x = 4 and x = 0 read 0.
    const std::string expected = "5 3\n" + colour(0x1) + colour(0x2) + colour(0x5) + colour(0xA) +
                                 colour(0xD) + colour(0x0) + colour(0x0);
    EXPECT_EQ(output, expected);
}

#endif

}  // namespace
