/*
 * Tests palette conversion. ColourFromWord widens a 15-bit colour word into 24 bits: the low five
 * bits become the low byte, the next five the middle byte and the five after that the third byte,
 * while bit 15 is ignored. Full extractions on images built by RomBuilder check that paletteA (256
 * entries) and paletteB (32 entries) are read from each version's file offsets into the shared
 * Palettes() tables. They also check that an image cut inside paletteB fails the raw stage and
 * keeps the entries converted so far.
 */
#include "archive/palette.h"

#include "extract/run_extraction.h"
#include "tests/support/rom_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test::RomBuilder;
using test::TempDir;

struct WordCase {
    const char* name;
    std::uint32_t word;
    std::uint32_t colour;
};

class ColourWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(ColourWordTest, WidensEachChannel) {
    EXPECT_EQ(ColourFromWord(GetParam().word), GetParam().colour);
}

// Every row matches c * 255 / 31 rounded down per channel. Mixed 0x1234 traces as red 20 to 164
// (0xA4), green 17 to 139 (0x8B) and blue 4 to 32 (0x20).
INSTANTIATE_TEST_SUITE_P(
    Palette, ColourWordTest,
    ::testing::Values(WordCase{"White", 0x7FFF, 0x00FFFFFF}, WordCase{"Red", 0x001F, 0x000000FF},
                      WordCase{"Green", 0x03E0, 0x0000FF00}, WordCase{"Blue", 0x7C00, 0x00FF0000},
                      WordCase{"TopBitAlone", 0x8000, 0},
                      WordCase{"TopBitIgnored", 0xFFFF, 0x00FFFFFF},
                      WordCase{"Mixed", 0x1234, 0x00208BA4},
                      // Truncation, not rounding: 3 gives 24 and 5 gives 41.
                      WordCase{"RedThree", 0x0003, 24}, WordCase{"RedFive", 0x0005, 41},
                      WordCase{"RedSixteen", 0x0010, 131}, WordCase{"RedThirty", 0x001E, 246},
                      WordCase{"GreenThree", 3 << 5, 24 << 8},
                      WordCase{"BlueFive", 5 << 10, 41 << 16}),
    [](const auto& row) { return std::string(row.param.name); });

// Over every channel value: the three channels widen alike and apart from each other, the top
// bit changes nothing, and the widened values climb from 0 to 255 without a step back.
TEST(Palette, ChannelsWidenAlikeAndApart) {
    // Starting at 0 lets the first value pass the climb check, and every later value must be at
    // least the one before.
    std::uint32_t previous = 0;
    for (std::uint32_t c = 0; c < 32; ++c) {
        const std::uint32_t wide = ColourFromWord(c);
        EXPECT_LE(wide, 255u) << c;
        EXPECT_GE(wide, previous) << c;
        EXPECT_EQ(ColourFromWord(c << 5), wide << 8) << c;
        EXPECT_EQ(ColourFromWord(c << 10), wide << 16) << c;
        // All three channels at once, with bit 15 set, must give the three single-channel results
        // combined.
        EXPECT_EQ(ColourFromWord(0x8000 | c | c << 5 | c << 10), wide | wide << 8 | wide << 16)
            << c;
        previous = wide;
    }
    EXPECT_EQ(ColourFromWord(0), 0u);
    EXPECT_EQ(ColourFromWord(31), 255u);
}

// Both tables filled from one made-up colour word per entry, laid at the version's file offsets.
std::uint16_t WordA(std::uint32_t i) {
    // 0x0421 has one bit in each channel, so for i below 32 all three channels equal i. Larger i
    // carries across channels and the cast keeps the low 16 bits. Odd i also set bit 15, which the
    // widened result must ignore.
    return static_cast<std::uint16_t>(i * 0x0421 + 0x8000 * (i & 1));
}
// For i up to 31 the largest step is 31 * 0x123 = 9021, well below 0x7FFF, so every word is
// distinct and none wraps.
std::uint16_t WordB(std::uint32_t i) { return static_cast<std::uint16_t>(0x7FFF - i * 0x0123); }

// Each word is laid low byte first.
std::vector<std::uint8_t> Words(std::uint16_t (*word)(std::uint32_t), std::uint32_t count) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(word(i)));
        bytes.push_back(static_cast<std::uint8_t>(word(i) >> 8));
    }
    return bytes;
}

// The reference conversion, the same rounded-down formula the ColourWordTest rows satisfy.
std::uint32_t Widened(std::uint16_t word) {
    auto wide = [](std::uint32_t c) { return c * 255 / 31; };
    return wide(word & 0x1F) | (wide((word >> 5) & 0x1F) << 8) | (wide((word >> 10) & 0x1F) << 16);
}

struct OffsetCase {
    const char* name;
    std::int32_t versionIndex;
    std::size_t paletteAFileOffset;
    std::size_t paletteBFileOffset;

    // Makes gtest print the case name rather than the struct's bytes.
    friend void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }
};

class PaletteOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(PaletteOffsetTest, ReadsBothTablesWhole) {
    const OffsetCase& c = GetParam();
    RomBuilder rom;
    // The image holds only the two tables, and the run must still complete.
    rom.Put(c.paletteAFileOffset, Words(WordA, 256)).Put(c.paletteBFileOffset, Words(WordB, 32));
    TempDir dir;
    rom.WriteTo(dir / "image.smc");
    ASSERT_EQ(RunExtraction((dir / "image.smc").c_str(), dir.Path().c_str(), c.versionIndex),
              kRunCompleted);
    for (std::uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(Palettes().paletteA[i], Widened(WordA(i))) << i;
    for (std::uint32_t i = 0; i < 32; ++i)
        ASSERT_EQ(Palettes().paletteB[i], Widened(WordB(i))) << i;
}

INSTANTIATE_TEST_SUITE_P(Palette, PaletteOffsetTest,
                         ::testing::Values(OffsetCase{"Jp10", 0, 1318, 160477},
                                           OffsetCase{"Us", 1, 1326, 160634}),
                         [](const auto& row) { return std::string(row.param.name); });

struct CutCase {
    const char* name;
    std::int32_t versionIndex;
    test::Offsets offsets;
    std::uint32_t paletteBRead;  // entries of paletteB before the image ends

    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
};

class PaletteCutTest : public ::testing::TestWithParam<CutCase> {};

// The palettes are read after every raw file is written; an image that ends inside them fails the
// first stage, so no picture or sound stage runs and none of their folders appears.
TEST_P(PaletteCutTest, FailsTheFirstStageAfterTheRawFiles) {
    RomBuilder rom;
    const CutCase& c = GetParam();
    // 0x7C00 widens to 0xFF0000, the value paletteA is checked against below.
    rom.Colours(c.offsets.paletteA, std::vector<std::uint16_t>(256, 0x7C00));
    rom.Colours(c.offsets.paletteB, std::vector<std::uint16_t>(32, 0x03E0));
    // Keeps paletteBRead whole entries plus one byte of the next, so that half entry is never
    // converted. The Us row keeps a single byte and so no entry.
    rom.Truncate(test::kHeader + c.offsets.paletteB + 2 * c.paletteBRead + 1);
    TempDir dir;
    rom.WriteTo(dir / "image.smc");
    // Palettes() is shared by every test in the process, so zeroing it lets entries past the cut
    // show 0 rather than an earlier test's colours.
    Palettes() = PaletteTables{};
    ExtractionReport report;
    EXPECT_EQ(
        RunExtraction((dir / "image.smc").c_str(), dir.Path().c_str(), c.versionIndex, &report),
        kRunRawItemsFailed);
    EXPECT_EQ(report.Stage(OutputFolder::Raw).failure, StageFailure::PaletteTablesCut);

    // Every raw item file exists, which shows that the raw files are written before the palettes
    // are read.
    for (unsigned item = 0; item < test::kItems; ++item) {
        char name[16];
        std::snprintf(name, sizeof name, "Raw/%03u.bin", item);
        ASSERT_TRUE(test::FileExists(dir / name)) << name;
    }
    for (const char* folder : {"Creatures", "Wall_Ornates", "Floor_Ornates", "Misc", "Snd"})
        EXPECT_FALSE(std::filesystem::exists(dir / folder)) << folder;
    for (OutputFolder folder : {OutputFolder::Creatures, OutputFolder::WallOrnates,
                                OutputFolder::FloorOrnates, OutputFolder::Misc, OutputFolder::Snd})
        EXPECT_FALSE(report.Stage(folder).ran);

    // paletteA is filled; of paletteB the entries converted before the end keep their colours and
    // the rest stay as they were.
    for (std::uint32_t i = 0; i < 256; ++i) ASSERT_EQ(Palettes().paletteA[i], 0xFF0000u) << i;
    // 0x03E0 widens to 0x00FF00, and entries past the cut keep the 0 from the reset.
    for (std::uint32_t i = 0; i < 32; ++i)
        ASSERT_EQ(Palettes().paletteB[i], i < c.paletteBRead ? 0x00FF00u : 0u) << i;
}

// Jp10 is cut after 5 entries, and Us after none and after 31.
INSTANTIATE_TEST_SUITE_P(Palette, PaletteCutTest,
                         ::testing::Values(CutCase{"Jp10", 0, test::kJp, 5},
                                           CutCase{"Us", 1, test::kUs, 0},
                                           CutCase{"UsLastEntry", 1, test::kUs, 31}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
