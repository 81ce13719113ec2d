/*
 * Checks the picture stages that turn raw items into 4-bit bitmaps: creatures, wall and floor
 * ornates, and misc pictures. The run tests build an image with RomBuilder in which every raw item
 * of interest carries its own number. They run the whole extraction into a temporary folder once
 * per version, then read each bitmap back through Bmp to compare its size, top row and colour
 * table, and compare each folder's file names with the expected set. The direct tests call one
 * stage on its own, over a hand-made Raw folder or a cut image, to cover cut tables, a file where
 * a folder goes, missing raw items and pictures that cannot be written.
 */
#include "image/creatures.h"
#include "image/misc.h"
#include "image/ornates.h"

#include "archive/palette.h"
#include "archive/version_profile.h"
#include "extract/run_extraction.h"
#include "platform/file.h"
#include "tests/support/rom_builder.h"
#include "tests/support/system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using test::RomBuilder;
using test::TempDir;

// Reads a little-endian 32-bit field. The bytes promote to int, so the fourth is widened to
// unsigned first: a value above 0x7F shifted into bit 31 of an int would overflow.
std::uint32_t Le32(const Bytes& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// What a test needs to know of a 4-bit bitmap file.
struct Bmp {
    // Reads the whole file at once. Every accessor indexes the standard bitmap layout: a 14-byte
    // file header, a 40-byte info header, then 16 four-byte colour entries, so pixels start at 14
    // + 40 + 64 = 118.
    explicit Bmp(const std::string& path) : bytes(test::ReadFile(path)) {}
    std::int32_t Width() const { return static_cast<std::int32_t>(Le32(bytes, 18)); }
    // Expected positive, as the files are stored bottom-up, which TopRow depends on.
    std::int32_t Height() const { return static_cast<std::int32_t>(Le32(bytes, 22)); }
    // Row length in bytes, from the image size field at offset 34, which includes row padding. A
    // 14 x 16 picture has 7-byte rows padded to 8, so 128 / 16 = 8.
    std::uint32_t Stride() const { return Le32(bytes, 34) / static_cast<std::uint32_t>(Height()); }
    // Byte i of the picture's top row, which the file stores last.
    std::uint8_t TopRow(std::size_t i) const { return bytes[118 + (Height() - 1) * Stride() + i]; }
    // Colour table entry k as a palette value: red in bits 0-7, green 8-15, blue 16-23.
    std::uint32_t Colour(std::size_t k) const {
        // Entries are stored blue, green, red, unused, so entry k's red byte sits at 56 + 4k and
        // lands in the low bits. With paletteA holding 0x7C00 first, the creature test expects
        // 0xFF0000, which is full blue.
        return bytes[56 + 4 * k] | (bytes[55 + 4 * k] << 8) | (bytes[54 + 4 * k] << 16);
    }
    Bytes bytes;
};

// Returns bare names, folders included, so a folder made in a picture's place still counts as an
// entry. directory_iterator throws when the folder is missing, so a test that finds a folder empty
// has also shown that the stage made it.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Formats up to three numbers into a name, and a pattern simply ignores the arguments it does not
// use. For example, Name("%02u.%1u.bmp", 3, 1) gives "03.1.bmp". snprintf cuts names of 32
// characters or more.
std::string Name(const char* pattern, unsigned a, unsigned b = 0, unsigned c = 0) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, a, b, c);
    return name;
}

// Each raw item of interest holds the low and high byte of its own number, so the top row of
// its picture tells which item it was made from.
void AddNumberedItems(RomBuilder& rom, const std::set<unsigned>& items) {
    // For item 656, byte 0 is 0x90 and byte 1 is 2. So TopRow(0) tells apart items below 256, and
    // TopRow(1) shows the high byte.
    for (unsigned item : items)
        rom.ItemBytes(item, 0,
                      {static_cast<std::uint8_t>(item), static_cast<std::uint8_t>(item >> 8)});
}

struct VersionCase {
    const char* name;
    // Passed straight to RunExtraction. Row 0 pairs with the kJp offsets and row 1 with kUs, so
    // the profile the run picks must match how the image was laid out.
    std::int32_t versionIndex;
    test::Offsets offsets;

    // Lets googletest print a failing case by its name rather than as raw bytes.
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
};

// Runs every parameterised suite once per version, and kVersionName turns each row into the suffix
// "Jp10" or "Us".
const auto kVersions =
    ::testing::Values(VersionCase{"Jp10", 0, test::kJp}, VersionCase{"Us", 1, test::kUs});
const auto kVersionName = [](const auto& row) { return std::string(row.param.name); };

// A run over an image built by the test, into dir/out.
struct RunFolder : TempDir {
    // Writes the built image to image.smc beside out and runs the extraction over it. The status
    // is returned, and the per-stage results are left in report.
    std::int32_t Extract(const RomBuilder& rom, std::int32_t version) {
        std::filesystem::create_directory(*this / "out");
        rom.WriteTo(*this / "image.smc");
        return RunExtraction((*this / "image.smc").c_str(), (*this / "out").c_str(), version,
                             &report);
    }
    std::string Out(const std::string& name) const { return *this / ("out/" + name); }
    ExtractionReport report;
};

// ---- Creatures ----

struct CreaturePicture {
    // The view slot, which is the last number in the file name. The item is the raw item the
    // picture must come from, checked through the picture's top row.
    unsigned slot;
    unsigned item;
    std::int32_t width;
    std::int32_t height;
};

// The 12-byte record, as the cases expect. Byte 0 is the first item less 373, and bytes 4-5, 6-7
// and 8-9 are three pairs of width byte and height. A pair with width byte 0 is absent, and an
// absent first pair gives no pictures at all. Slot 0 uses pair 1, slot 1 uses pair 2, slot 2
// repeats pair 1 only when pair 2 exists, and slot 3 uses pair 3. Items count up from the first in
// slot order, skipping absent slots; for example, case 5 gives slot 0 item 393 and slot 3 item
// 394.
struct CreatureCase {
    unsigned creature;
    Bytes record;  // 12 bytes
    std::vector<CreaturePicture> pictures;
};

// Every combination of the three size pairs being present, the worked example, the highest
// first-item byte, and unused bytes filled with junk.
const std::vector<CreatureCase> kCreatureCases = {
    {0, {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
    {1, {9, 0, 0, 0, 0, 7, 5, 6, 0, 0, 0, 0}, {}},
    {2, {9, 0, 0, 0, 0, 7, 0, 0, 5, 6, 0, 0}, {}},
    {3,
     {0x05, 0, 0, 0, 0x0C, 0x40, 0x0A, 0x38, 0, 0, 0, 0},
     {{0, 378, 24, 64}, {1, 379, 20, 56}, {2, 380, 24, 64}}},
    {4, {10, 0xEE, 0xEE, 0xEE, 3, 4, 0, 9, 0, 9, 0xEE, 0xEE}, {{0, 383, 6, 4}}},
    {5, {20, 0, 0, 0, 3, 4, 0, 9, 5, 6, 0, 0}, {{0, 393, 6, 4}, {3, 394, 10, 6}}},
    {6,
     {30, 0, 0, 0, 2, 3, 4, 5, 6, 7, 0xFF, 0xFF},
     {{0, 403, 4, 3}, {1, 404, 8, 5}, {2, 405, 4, 3}, {3, 406, 12, 7}}},
    {7,
     {255, 0, 0, 0, 2, 1, 3, 2, 4, 3, 0, 0},
     {{0, 628, 4, 1}, {1, 629, 6, 2}, {2, 630, 4, 1}, {3, 631, 8, 3}}},
    {8, {40, 0, 0, 0, 0, 9, 5, 6, 7, 8, 0, 0}, {}},
    {9, {41, 0, 0, 0, 8, 2, 1, 1, 0, 0, 0, 0}, {{0, 414, 16, 2}, {1, 415, 2, 1}, {2, 416, 16, 2}}},
    {26, {50, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0}, {{0, 423, 4, 2}}},
};

RomBuilder CreatureImage(const test::Offsets& offsets) {
    RomBuilder rom;
    rom.Colours(offsets.paletteA, {0x7C00, 0x001F});
    std::set<unsigned> items;
    for (const CreatureCase& c : kCreatureCases) {
        // Records sit 12 bytes apart after the header, so creature 26's record starts 312 bytes
        // into the table.
        rom.Put(test::kHeader + offsets.creatures + 12 * c.creature, c.record);
        // Only the items some picture expects are numbered.
        for (const CreaturePicture& p : c.pictures) items.insert(p.item);
    }
    AddNumberedItems(rom, items);
    return rom;
}

class CreatureRunTest : public ::testing::TestWithParam<VersionCase> {};

// Worked example, case 3: byte 0 is 5, so the items are 378, 379 and 380. Pair 1 is 0x0C by 0x40,
// a 24 x 64 picture used by slots 0 and 2, and pair 2 gives 20 x 56 for slot 1.
TEST_P(CreatureRunTest, MakesThePicturesOfTheViewSlotsThatExist) {
    RunFolder run;
    ASSERT_EQ(run.Extract(CreatureImage(GetParam().offsets), GetParam().versionIndex),
              kRunCompleted);
    const StageReport& stage = run.report.Stage(OutputFolder::Creatures);
    EXPECT_TRUE(stage.succeeded);
    EXPECT_EQ(stage.failedFiles, 0u);

    std::set<std::string> expected;
    for (const CreatureCase& c : kCreatureCases) {
        for (const CreaturePicture& p : c.pictures) {
            const std::string name = Name("%02u.%1u.bmp", c.creature, p.slot);
            expected.insert(name);
            SCOPED_TRACE(name);
            ASSERT_TRUE(test::FileExists(run.Out("Creatures/" + name)));
            const Bmp bmp(run.Out("Creatures/" + name));
            EXPECT_EQ(bmp.Width(), p.width);
            EXPECT_EQ(bmp.Height(), p.height);
            // The item's low byte, as AddNumberedItems wrote it: item 628 shows 0x74.
            EXPECT_EQ(bmp.TopRow(0), p.item & 0xFF);
            // paletteA from entry 0.
            EXPECT_EQ(bmp.Colour(0), 0xFF0000u);
            // 0x001F is full red, which lands in the low bits.
            EXPECT_EQ(bmp.Colour(1), 0x0000FFu);
        }
    }
    // Set equality also proves there are no files for the records without pictures, such as
    // creatures 0, 1, 2 and 8.
    EXPECT_EQ(FilesIn(run.Out("Creatures")), expected);
}

INSTANTIATE_TEST_SUITE_P(Creatures, CreatureRunTest, kVersions, kVersionName);

// Provides creature 3's items 378 to 380 in out/Raw, two bytes each, for a stage called directly.
struct CreatureDirect : TempDir {
    CreatureDirect() {
        std::filesystem::create_directories(*this / "out/Raw");
        for (unsigned item : {378u, 379u, 380u})
            test::WriteFile(*this / Name("out/Raw/%03u.bin", item), {0x11, 0x22});
    }
};

// The stage returns false and names the cut table. Even so, creature 3's pictures, made before the
// cut record was reached, stay on disk.
TEST(Creatures, ImageEndingInsideTheTableKeepsTheCreaturesReadWhole) {
    CreatureDirect dir;
    RomBuilder rom = CreatureImage(test::kJp);
    // Creatures 0 to 3 are whole; creature 4's record is cut.
    rom.Truncate(test::kHeader + test::kJp.creatures + 12 * 4 + 5);
    rom.WriteTo(dir / "image.smc");
    platform::File file;
    ASSERT_TRUE(file.OpenForReading((dir / "image.smc").c_str()));
    // Must match the kJp offsets the image was built with.
    const VersionProfileJp10 profile;
    StageReport report;
    EXPECT_FALSE(ExtractCreatures(&file, PathBuffer((dir / "out").c_str()), &profile, &report));
    EXPECT_EQ(report.failure, StageFailure::CreatureTableCut);
    EXPECT_EQ(FilesIn(dir / "out/Creatures"),
              (std::set<std::string>{"03.0.bmp", "03.1.bmp", "03.2.bmp"}));
}

// A plain file at out/Creatures keeps the stage from making its folder.
TEST(Creatures, FolderInTheWayFailsBeforeReading) {
    CreatureDirect dir;
    test::WriteFile(dir / "out/Creatures", {});
    platform::File unopened;  // any read of it would raise
    const VersionProfileJp10 profile;
    StageReport report;
    EXPECT_FALSE(ExtractCreatures(&unopened, PathBuffer((dir / "out").c_str()), &profile, &report));
    EXPECT_EQ(report.failure, StageFailure::FolderNotCreated);
}

// ---- Ornates ----

// Wall ornates 5 and 7 use set 2, the rest set 0; floor ornate 3 uses set 1, the rest set 0.
constexpr unsigned kWallSet(unsigned n) { return n == 5 || n == 7 ? 2 : 0; }
constexpr unsigned kFloorSet(unsigned m) { return m == 3 ? 1 : 0; }
// Width byte and height of every record that serves a picture; the records that serve none hold
// a junk size, so a wrong record shows.
constexpr std::uint8_t WallWidthByte(unsigned set, unsigned record) {
    // Called only with records 11 and 12, so record - 11 is 0 or 1. Set 0 gives 2 and 3; set 2
    // gives 4 and 5.
    return static_cast<std::uint8_t>(2 + set + record - 11);
}
constexpr std::uint8_t WallHeight(unsigned set, unsigned record) {
    // Set 2, record 12 gives 3 + 8 + 12 = 23 rows.
    return static_cast<std::uint8_t>(3 + 4 * set + record);
}
constexpr std::uint8_t FloorWidthByte(unsigned set, unsigned record) {
    // Set 0, record 2 gives 3, a picture 6 pixels wide. Set 1, record 8 would give 12, but
    // OrnateImage overwrites that record.
    return static_cast<std::uint8_t>(1 + record + 3 * set);
}
constexpr std::uint8_t FloorHeight(unsigned set, unsigned record) {
    // Set 1, record 7 gives 10 + 7 + 20 = 37 rows.
    return static_cast<std::uint8_t>(10 + record + 20 * set);
}

// Four filler bytes, then the width byte and the height at offsets 4 and 5. The six bytes match
// the 6-byte record stride of both tables.
Bytes Record(std::uint8_t widthByte, std::uint8_t height) {
    return {0xAA, 0xBB, 0xCC, 0xDD, widthByte, height};
}

// Writes one set index byte per ornate (60 walls, 9 floors), then the records of only the sets
// those indices name. A wall set holds 13 records, or 78 bytes; a floor set holds 9, or 54 bytes.
RomBuilder OrnateImage(const test::Offsets& offsets) {
    RomBuilder rom;
    rom.Colours(offsets.paletteA, {0x03E0});
    for (unsigned n = 0; n < 60; ++n)
        rom.Put(test::kHeader + offsets.wallIndex + n, {std::uint8_t(kWallSet(n))});
    for (unsigned m = 0; m < 9; ++m)
        rom.Put(test::kHeader + offsets.floorIndex + m, {std::uint8_t(kFloorSet(m))});
    // Set 2, record 12 lands 156 + 72 = 228 bytes into the wall table, and records 0 to 10 get the
    // junk size.
    for (unsigned set : {0u, 2u})
        for (unsigned record = 0; record < 13; ++record)
            rom.Put(test::kHeader + offsets.wallTable + 78 * set + 6 * record,
                    record >= 11 ? Record(WallWidthByte(set, record), WallHeight(set, record))
                                 : Record(0x77, 0x77));
    // Records 0, 3 and 6 get the junk size, since 3v + 2 - j only yields 1, 2, 4, 5, 7 and 8.
    for (unsigned set : {0u, 1u})
        for (unsigned record = 0; record < 9; ++record)
            rom.Put(test::kHeader + offsets.floorTable + 54 * set + 6 * record,
                    record % 3 != 0 ? Record(FloorWidthByte(set, record), FloorHeight(set, record))
                                    : Record(0x66, 0x66));
    // The worked example of the floors: record 8 of set 1 is 16 bytes wide and 20 rows high.
    rom.Put(test::kHeader + offsets.floorTable + 54 + 48, Record(16, 20));
    std::set<unsigned> items;
    // Walls take items 48 to 167, two per ornate, and floors take 174 to 227, six per ornate. All
    // are below 256, so the top row's first byte is the item itself.
    for (unsigned item = 48; item <= 227; ++item) items.insert(item);
    AddNumberedItems(rom, items);
    return rom;
}

class OrnateRunTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(OrnateRunTest, WallsTakeRecords11And12OfTheirSet) {
    RunFolder run;
    ASSERT_EQ(run.Extract(OrnateImage(GetParam().offsets), GetParam().versionIndex), kRunCompleted);
    EXPECT_TRUE(run.report.Stage(OutputFolder::WallOrnates).succeeded);
    EXPECT_EQ(run.report.Stage(OutputFolder::WallOrnates).failedFiles, 0u);
    std::set<std::string> expected;
    for (unsigned n = 0; n < 60; ++n) {
        for (unsigned j = 0; j < 2; ++j) {
            const std::string name = Name("%02u.%u.bmp", n, j);
            expected.insert(name);
            SCOPED_TRACE(name);
            ASSERT_TRUE(test::FileExists(run.Out("Wall_Ornates/" + name)));
            const Bmp bmp(run.Out("Wall_Ornates/" + name));
            // Twice the width byte, as each byte holds two 4-bit pixels.
            EXPECT_EQ(bmp.Width(), 2 * WallWidthByte(kWallSet(n), 11 + j));
            EXPECT_EQ(bmp.Height(), WallHeight(kWallSet(n), 11 + j));
            EXPECT_EQ(bmp.TopRow(0), 48 + 2 * n + j);
            // paletteA's only entry, 0x03E0, is full green.
            EXPECT_EQ(bmp.Colour(0), 0x00FF00u);
        }
    }
    EXPECT_EQ(FilesIn(run.Out("Wall_Ornates")), expected);

    // Wall ornate 5, set 2, picture 1: record 12 of set 2, raw item 59.
    const Bmp example(run.Out("Wall_Ornates/05.1.bmp"));
    // Width byte 2 + 2 + 1 = 5 gives 10 pixels, the height is 23 rows, and the item is 48 + 2 * 5
    // + 1 = 59.
    EXPECT_EQ(example.Width(), 2 * (2 + 2 + 1));
    EXPECT_EQ(example.Height(), 3 + 8 + 12);
    EXPECT_EQ(example.TopRow(0), 59);
}

TEST_P(OrnateRunTest, FloorsTakeRecord3vPlus2MinusJOfTheirSet) {
    RunFolder run;
    ASSERT_EQ(run.Extract(OrnateImage(GetParam().offsets), GetParam().versionIndex), kRunCompleted);
    EXPECT_TRUE(run.report.Stage(OutputFolder::FloorOrnates).succeeded);
    EXPECT_EQ(run.report.Stage(OutputFolder::FloorOrnates).failedFiles, 0u);
    // Group v, picture j: records 2 1, 5 4, 8 7.
    const unsigned records[3][2] = {{2, 1}, {5, 4}, {8, 7}};
    std::set<std::string> expected;
    for (unsigned m = 0; m < 9; ++m) {
        for (unsigned v = 0; v < 3; ++v) {
            for (unsigned j = 0; j < 2; ++j) {
                const std::string name = Name("%02u.%u.%u.bmp", m, v, j);
                expected.insert(name);
                SCOPED_TRACE(name);
                ASSERT_TRUE(test::FileExists(run.Out("Floor_Ornates/" + name)));
                const Bmp bmp(run.Out("Floor_Ornates/" + name));
                // The override touches only ornate 3, the one set-1 floor, in group 2, picture 0.
                // That file is still required to exist before the skip.
                const unsigned set = kFloorSet(m), record = records[v][j];
                if (set == 1 && record == 8) continue;  // the worked example, below
                EXPECT_EQ(bmp.Width(), 2 * FloorWidthByte(set, record));
                EXPECT_EQ(bmp.Height(), FloorHeight(set, record));
                // Ornate 3, group 2, picture 0 is 174 + 18 + 4 = 196.
                EXPECT_EQ(bmp.TopRow(0), 174 + 6 * m + 2 * v + j);
                EXPECT_EQ(bmp.Colour(0), 0x00FF00u);
            }
        }
    }
    EXPECT_EQ(FilesIn(run.Out("Floor_Ornates")), expected);

    // Floor ornate 3, set 1, group 2, picture 0: record 8 of set 1, raw item 196, 32 x 20.
    const Bmp example(run.Out("Floor_Ornates/03.2.0.bmp"));
    // The overriding width byte 16 gives 32 pixels, not 2 * 12.
    EXPECT_EQ(example.Width(), 32);
    EXPECT_EQ(example.Height(), 20);
    EXPECT_EQ(example.TopRow(0), 196);
}

INSTANTIATE_TEST_SUITE_P(Ornates, OrnateRunTest, kVersions, kVersionName);

struct ShortOrnateCase {
    const char* name;
    // An absolute byte count, header included.
    std::size_t length;  // the image is cut here

    friend void PrintTo(const ShortOrnateCase& c, std::ostream* os) { *os << c.name; }
};

class ShortOrnateTest : public ::testing::TestWithParam<ShortOrnateCase> {};

// Called on its own over an image that ends inside its tables, the stage reads -1 for the bytes it
// cannot have and so asks for pictures of width -2 and height -1: none gets a file, none counts
// as a write failure, and the stage still succeeds.
TEST_P(ShortOrnateTest, UnreadableSizesWriteNoFile) {
    // Every ornate item exists in Raw, so only the unreadable sizes keep pictures from being
    // written.
    TempDir dir;
    std::filesystem::create_directories(dir / "out/Raw");
    for (unsigned item = 48; item <= 227; ++item)
        test::WriteFile(dir / Name("out/Raw/%03u.bin", item), {1});
    RomBuilder rom = OrnateImage(test::kJp);
    rom.Truncate(GetParam().length);
    rom.WriteTo(dir / "image.smc");
    platform::File file;
    ASSERT_TRUE(file.OpenForReading((dir / "image.smc").c_str()));
    const VersionProfileJp10 profile;
    // Both kinds run over the same open file, each with a fresh report.
    for (bool walls : {true, false}) {
        StageReport report;
        EXPECT_TRUE(
            ExtractOrnates(&file, PathBuffer((dir / "out").c_str()), walls, &profile, &report));
        EXPECT_EQ(report.failedFiles, 0u);
    }
    // The folders exist but stay empty.
    EXPECT_TRUE(FilesIn(dir / "out/Wall_Ornates").empty());
    EXPECT_TRUE(FilesIn(dir / "out/Floor_Ornates").empty());
}

// The first cut ends right before the wall set indices. The second ends right after the 9 floor
// set indices.
INSTANTIATE_TEST_SUITE_P(
    Ornates, ShortOrnateTest,
    ::testing::Values(ShortOrnateCase{"BeforeTheSetIndices", test::kHeader + test::kJp.wallIndex},
                      ShortOrnateCase{"AfterTheSetIndices",
                                      test::kHeader + test::kJp.floorIndex + 9}),
    [](const auto& row) { return std::string(row.param.name); });

struct BlockedKind {
    const char* name;
    bool walls;
    // Turned into a plain file by the test, so the stage cannot make it.
    const char* folder;
};

class OrnateFolderBlockedTest : public ::testing::TestWithParam<BlockedKind> {};

// A file where the kind's folder goes: the stage fails before reading the image, says why, and
// leaves the file and the other kind's folder alone.
TEST_P(OrnateFolderBlockedTest, FailsBeforeReading) {
    TempDir dir;
    std::filesystem::create_directories(dir / "out/Raw");
    // The single byte 9 lets the test check that the file is left as it was.
    test::WriteFile(dir / (std::string("out/") + GetParam().folder), {9});
    platform::File unopened;  // any read of it would raise
    const VersionProfileUs profile;
    StageReport report;
    EXPECT_FALSE(ExtractOrnates(&unopened, PathBuffer((dir / "out").c_str()), GetParam().walls,
                                &profile, &report));
    EXPECT_EQ(report.failure, StageFailure::FolderNotCreated);
    // The system error from the failed folder creation, since the path is a file and not a folder.
    EXPECT_EQ(report.error, ENOTDIR);
    EXPECT_EQ(test::ReadFile(dir / (std::string("out/") + GetParam().folder)),
              (std::vector<std::uint8_t>{9}));
    // Only the requested kind runs, so the other kind's folder is not made either.
    EXPECT_FALSE(test::FileExists(
        dir / (std::string("out/") + (GetParam().walls ? "Floor_Ornates" : "Wall_Ornates"))));
}

INSTANTIATE_TEST_SUITE_P(Ornates, OrnateFolderBlockedTest,
                         ::testing::Values(BlockedKind{"Walls", true, "Wall_Ornates"},
                                           BlockedKind{"Floors", false, "Floor_Ornates"}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- Misc ----

struct MiscPicture {
    // Also the file name, as three digits.
    unsigned item;
    std::int32_t width;
    std::int32_t height;
};

// The first 84 use paletteA, the last two paletteB.
const std::vector<MiscPicture> kMiscPictures = {
    {2, 24, 94},    {3, 24, 123},   {4, 24, 94},     {5, 36, 65},    {6, 24, 44},
    {7, 24, 43},    {10, 24, 136},  {11, 24, 136},   {12, 192, 111}, {13, 108, 71},
    {14, 96, 51},   {17, 60, 46},   {18, 72, 46},    {19, 48, 62},   {20, 72, 62},
    {22, 120, 100}, {23, 24, 44},   {24, 60, 41},    {25, 72, 43},   {26, 48, 62},
    {27, 72, 62},   {29, 120, 91},  {30, 24, 60},    {32, 24, 43},   {33, 24, 39},
    {35, 36, 41},   {36, 48, 61},   {37, 72, 88},    {38, 36, 41},   {39, 48, 61},
    {40, 72, 88},   {41, 36, 41},   {42, 48, 61},    {43, 72, 88},   {44, 36, 41},
    {45, 48, 61},   {46, 72, 88},   {168, 72, 9},    {169, 72, 9},   {170, 60, 15},
    {171, 84, 15},  {172, 48, 29},  {173, 120, 29},  {228, 72, 88},  {229, 72, 88},
    {230, 24, 19},  {231, 72, 88},  {232, 72, 88},   {233, 72, 88},  {234, 24, 19},
    {235, 24, 19},  {236, 24, 19},  {237, 72, 88},   {238, 24, 19},  {239, 24, 19},
    {240, 72, 88},  {241, 72, 88},  {242, 14, 16},   {271, 24, 28},  {272, 24, 11},
    {273, 24, 28},  {274, 24, 24},  {275, 120, 111}, {276, 96, 97},  {277, 120, 91},
    {460, 168, 70}, {461, 188, 29}, {462, 24, 136},  {463, 24, 136}, {464, 192, 111},
    {465, 108, 71}, {466, 96, 51},  {491, 72, 12},   {492, 48, 24},  {493, 120, 24},
    {495, 144, 12}, {503, 72, 5},   {504, 48, 9},    {505, 120, 9},  {508, 72, 51},
    {509, 60, 71},  {510, 48, 111}, {511, 24, 136},  {514, 72, 95},  {656, 168, 128},
    {658, 104, 21},
};

// The two pictures the list's comment puts on paletteB.
bool UsesPaletteB(unsigned item) { return item == 656 || item == 658; }

class MiscRunTest : public ::testing::TestWithParam<VersionCase> {};

// The lists do not depend on the version; only the colours do.
TEST_P(MiscRunTest, WritesTheEightySixPictures) {
    RomBuilder rom;
    // Entry 0 is full red; entry 1 is red 1.
    rom.Colours(GetParam().offsets.paletteA, {0x001F, 0x0001});
    // Entry 0 is full blue; entry 1 is red 3.
    rom.Colours(GetParam().offsets.paletteB, {0x7C00, 0x0003});
    std::set<unsigned> items;
    for (const MiscPicture& p : kMiscPictures) items.insert(p.item);
    AddNumberedItems(rom, items);
    RunFolder run;
    ASSERT_EQ(run.Extract(rom, GetParam().versionIndex), kRunCompleted);
    EXPECT_TRUE(run.report.Stage(OutputFolder::Misc).succeeded);
    EXPECT_EQ(run.report.Stage(OutputFolder::Misc).failedFiles, 0u);

    std::set<std::string> expected;
    for (const MiscPicture& p : kMiscPictures) {
        const std::string name = Name("%03u.bmp", p.item);
        expected.insert(name);
        SCOPED_TRACE(name);
        ASSERT_TRUE(test::FileExists(run.Out("Misc/" + name)));
        const Bmp bmp(run.Out("Misc/" + name));
        EXPECT_EQ(bmp.Width(), p.width);
        EXPECT_EQ(bmp.Height(), p.height);
        EXPECT_EQ(bmp.TopRow(0), p.item & 0xFF);
        // 5-bit values come out as 8 bits with full intensity at 0xFF: red 1 becomes 0x08, red 3
        // becomes 0x18 and red 31 becomes 0xFF.
        EXPECT_EQ(bmp.Colour(0), UsesPaletteB(p.item) ? 0xFF0000u : 0x0000FFu);
        EXPECT_EQ(bmp.Colour(1), UsesPaletteB(p.item) ? 0x000018u : 0x000008u);
    }
    // 86 distinct names also proves the list holds no duplicate items.
    EXPECT_EQ(expected.size(), 86u);
    EXPECT_EQ(FilesIn(run.Out("Misc")), expected);
    // Item 242 is the smallest, 14 x 16: rows of 7 bytes padded to 8.
    EXPECT_EQ(Bmp(run.Out("Misc/242.bmp")).bytes.size(), 118u + 8 * 16);
    // Item 656's byte 1 is 2, which shows the high byte reaches the picture too.
    EXPECT_EQ(Bmp(run.Out("Misc/656.bmp")).TopRow(1), 656 >> 8);
}

INSTANTIATE_TEST_SUITE_P(Misc, MiscRunTest, kVersions, kVersionName);

// Misc reads no image: its stage is driven here over a Raw folder made by hand.
struct MiscDirect : TempDir {
    // Each item gets two raw bytes, and ExtractMisc is handed no file at all.
    MiscDirect() {
        std::filesystem::create_directories(*this / "out/Raw");
        for (const MiscPicture& p : kMiscPictures)
            test::WriteFile(*this / Name("out/Raw/%03u.bin", p.item), {0x12, 0x34});
    }
    std::string Misc(unsigned item) const { return *this / Name("out/Misc/%03u.bmp", item); }
};

// A missing raw item is skipped without counting as a failed file. Only item 13 is missing, so 85
// of the 86 pictures are written, including those after it.
TEST(Misc, MissingRawFileLeavesOutJustItsPictureUncounted) {
    MiscDirect dir;
    std::filesystem::remove(dir / "out/Raw/013.bin");
    StageReport report;
    EXPECT_TRUE(ExtractMisc(nullptr, PathBuffer((dir / "out").c_str()), &report));
    EXPECT_EQ(report.failedFiles, 0u);
    EXPECT_FALSE(test::FileExists(dir.Misc(13)));
    EXPECT_EQ(FilesIn(dir / "out/Misc").size(), 85u);
    EXPECT_TRUE(test::FileExists(dir.Misc(14)));
    EXPECT_TRUE(test::FileExists(dir.Misc(658)));
}

// A folder at 012.bmp makes that one write fail. The stage counts the failure, goes on, and still
// reports success with no stage failure.
TEST(Misc, WriteFailuresAreCountedAndTheStageGoesOn) {
    MiscDirect dir;
    std::filesystem::create_directories(dir / "out/Misc/012.bmp");  // cannot be created
    // A link in a picture's place is refused, not followed (where the system makes links).
    test::WriteFile(dir / "elsewhere.bmp", {7});
    // False where the system cannot make links, which is why the expected count is 1 or 2.
    const bool linked = test::MakeSymlink(dir / "elsewhere.bmp", dir / "out/Misc/014.bmp");
    StageReport report;
    EXPECT_TRUE(ExtractMisc(nullptr, PathBuffer((dir / "out").c_str()), &report));
    EXPECT_EQ(report.failedFiles, linked ? 2u : 1u);
    // The link's target keeps its one byte.
    EXPECT_EQ(test::ReadFile(dir / "elsewhere.bmp"), (std::vector<std::uint8_t>{7}));
    EXPECT_EQ(report.failure, StageFailure::None);
    EXPECT_TRUE(test::FileExists(dir.Misc(13)));
    EXPECT_TRUE(test::FileExists(dir.Misc(17)));
    EXPECT_TRUE(test::FileExists(dir.Misc(658)));
}

// Unlike a single blocked picture, a file where the Misc folder goes fails the whole stage.
TEST(Misc, FolderInTheWayFails) {
    MiscDirect dir;
    test::WriteFile(dir / "out/Misc", {});
    StageReport report;
    EXPECT_FALSE(ExtractMisc(nullptr, PathBuffer((dir / "out").c_str()), &report));
    EXPECT_EQ(report.failure, StageFailure::FolderNotCreated);
    EXPECT_EQ(report.failedFiles, 0u);
}

// Write failures reach the run's report through each picture stage.
TEST(PictureStages, RunReportsFailedPictureFiles) {
    RunFolder run;
    // One folder in a picture's place per stage, so each stage should count exactly one write
    // failure.
    std::filesystem::create_directories(run.Out("Creatures/03.1.bmp"));
    std::filesystem::create_directories(run.Out("Wall_Ornates/00.0.bmp"));
    std::filesystem::create_directories(run.Out("Floor_Ornates/08.2.1.bmp"));
    std::filesystem::create_directories(run.Out("Misc/514.bmp"));
    // OrnateImage writes no creature records, so creature 3's case is added below to give the
    // creature stage pictures to write.
    RomBuilder rom = OrnateImage(test::kJp);
    // 36 is 12 * 3, creature 3's record, and its slot 1 is the picture blocked above.
    rom.Put(test::kHeader + test::kJp.creatures + 36, kCreatureCases[3].record);
    // Version 0, to match the kJp offsets.
    ASSERT_EQ(run.Extract(rom, 0), kRunCompleted);
    for (OutputFolder folder : {OutputFolder::Creatures, OutputFolder::WallOrnates,
                                OutputFolder::FloorOrnates, OutputFolder::Misc}) {
        EXPECT_TRUE(run.report.Stage(folder).succeeded) << OutputFolderName(folder);
        EXPECT_EQ(run.report.Stage(folder).failedFiles, 1u) << OutputFolderName(folder);
    }
    // The pictures beside the blocked ones are still written.
    EXPECT_TRUE(test::FileExists(run.Out("Creatures/03.2.bmp")));
    EXPECT_TRUE(test::FileExists(run.Out("Wall_Ornates/00.1.bmp")));
    EXPECT_TRUE(test::FileExists(run.Out("Misc/511.bmp")));
}

}  // namespace
