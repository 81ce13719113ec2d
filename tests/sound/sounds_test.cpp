/*
 * Checks the sound stage, which turns the raw files of the sound items in a folder into WAV files
 * in Snd and reports what it could not do. SoundItem builds items of a chosen block count and rate
 * value. The SoundStage fixture writes them into a temporary Raw folder, runs ExtractSounds and
 * checks the set of WAV files, their sizes and the StageReport fields for failures and short
 * items. On systems other than Windows, independent readers check the header of a produced file.
 * The last test runs the whole extraction from a built image and checks the sound stage's output.
 */
#include "sound/sounds.h"

#include "extract/run_extraction.h"
#include "platform/file.h"
#include "tests/support/rom_builder.h"
#include "tests/support/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// The item numbers that hold sounds, written out apart from the product's table.
const std::vector<unsigned> kSoundItems = {
    583, 584, 585, 586, 587, 588, 589, 590, 591, 592, 593, 594, 595, 596, 597,
    599, 600, 601, 615, 616, 617, 619, 620, 622, 623, 624, 625, 626, 627, 628,
    629, 630, 631, 635, 637, 638, 639, 640, 641, 642, 643, 644, 646, 647, 648};

// A sound item of the given block count, every block shift 12, filter 0, codes 1, at a rate value.
Bytes SoundItem(unsigned blocks, std::uint8_t rateHigh = 0x01, std::uint8_t rateLow = 0x00) {
    // The length counts an 11-byte header plus 9 bytes per block and is stored little endian in
    // bytes 0 and 1; two blocks give 29, that is 0x1D, 0x00. Bytes 7 and 8 hold the rate value.
    const unsigned length = 11 + 9 * blocks;
    Bytes item = {static_cast<std::uint8_t>(length),
                  static_cast<std::uint8_t>(length >> 8),
                  0,
                  0,
                  0,
                  0,
                  0,
                  rateHigh,
                  rateLow,
                  0,
                  0};
    for (unsigned b = 0; b < blocks; ++b) {
        item.push_back(0xC0);
        item.insert(item.end(), 8, 0x11);
    }
    return item;
}

std::string Name(unsigned number, const char* extension) {
    char name[16];
    // Pads the number to three digits, so 7 becomes 007.bin.
    std::snprintf(name, sizeof name, "%03u.%s", number, extension);
    return name;
}

class SoundStage : public ::testing::Test {
protected:
    // Each test starts with an empty Raw folder and no Snd folder.
    void SetUp() override { fs::create_directory(out / "Raw"); }

    std::string RawFile(unsigned number) const { return out / ("Raw/" + Name(number, "bin")); }
    std::string WaveFile(unsigned number) const { return out / ("Snd/" + Name(number, "wav")); }

    void FillRaw(const std::vector<unsigned>& numbers, const Bytes& item) const {
        for (unsigned number : numbers) test::WriteFile(RawFile(number), item);
    }

    std::set<std::string> WaveNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(out / "Snd"))
            names.insert(entry.path().filename().string());
        return names;
    }

    bool Run(StageReport* report = nullptr) const {
        return ExtractSounds(nullptr, PathBuffer(out.Path().c_str()), report);
    }

    test::TempDir out;
};

TEST_F(SoundStage, ConvertsExactlyTheSoundItems) {
    // Writes every item from 0 to 694 with number % 3 blocks. Only the sound items may become WAV
    // files, each 58 bytes plus 32 per block; 584 has 2 blocks and so 122 bytes.
    for (unsigned number = 0; number < 695; ++number)
        test::WriteFile(RawFile(number), SoundItem(number % 3));
    StageReport report;
    EXPECT_TRUE(Run(&report));
    EXPECT_EQ(report.failedFiles, 0u);

    std::set<std::string> expected;
    for (unsigned number : kSoundItems) expected.insert(Name(number, "wav"));
    EXPECT_EQ(WaveNames(), expected);
    // Each sound keeps its own item's length.
    for (unsigned number : kSoundItems)
        EXPECT_EQ(test::ReadFile(WaveFile(number)).size(), 58 + 32 * (number % 3)) << number;
}

TEST_F(SoundStage, MissingRawItemsLeaveOnlyTheirSoundsOut) {
    const std::vector<unsigned> missing = {583, 600, 631, 648};
    std::vector<unsigned> present;
    std::copy_if(
        kSoundItems.begin(), kSoundItems.end(), std::back_inserter(present),
        [&](unsigned n) { return std::find(missing.begin(), missing.end(), n) == missing.end(); });
    // A missing raw file is not a failure: its sound is left out and the others are written.
    FillRaw(present, SoundItem(2));

    StageReport report;
    EXPECT_TRUE(Run(&report));
    EXPECT_EQ(report.failedFiles, 0u);
    std::set<std::string> expected;
    for (unsigned number : present) expected.insert(Name(number, "wav"));
    EXPECT_EQ(WaveNames(), expected);
    EXPECT_EQ(test::ReadFile(WaveFile(584)).size(), 122u);
}

TEST_F(SoundStage, WithoutRawFolderWritesNothing) {
    fs::remove(out / "Raw");
    EXPECT_TRUE(Run());
    // WaveNames lists Snd, so this also expects the stage to create the folder even with nothing
    // to convert.
    EXPECT_TRUE(WaveNames().empty());
}

TEST_F(SoundStage, FailsWhenTheSoundFolderCannotBeMade) {
    FillRaw(kSoundItems, SoundItem(2));
    // A file named Snd keeps the folder from being made. The stage must fail with FolderNotCreated
    // and leave that file untouched.
    test::WriteFile(out / "Snd", {1, 2, 3});
    StageReport report;
    EXPECT_FALSE(Run(&report));
    EXPECT_EQ(report.failure, StageFailure::FolderNotCreated);
    EXPECT_EQ(test::ReadFile(out / "Snd"), (Bytes{1, 2, 3}));
}

TEST_F(SoundStage, ItemsWithoutAHeaderLeaveAnEmptyFile) {
    Bytes lengthBelowHeader = SoundItem(3);
    // A length of 10 is below the 11-byte header. Item 584 announces 29 bytes but has 4, and 585
    // is empty.
    lengthBelowHeader[0] = 10;
    lengthBelowHeader[1] = 0;
    test::WriteFile(RawFile(583), lengthBelowHeader);
    test::WriteFile(RawFile(584), {0x1D, 0x00, 0, 0});
    test::WriteFile(RawFile(585), {});
    // A sound left by an earlier run is replaced, not kept as if it belonged to this item.
    fs::create_directory(out / "Snd");
    test::WriteFile(WaveFile(583), SoundItem(1));

    StageReport report;
    EXPECT_TRUE(Run(&report));
    EXPECT_EQ(report.failedFiles, 0u);
    EXPECT_EQ(WaveNames(), (std::set<std::string>{"583.wav", "584.wav", "585.wav"}));
    for (unsigned number : {583u, 584u, 585u})
        EXPECT_TRUE(test::ReadFile(WaveFile(number)).empty()) << number;
}

TEST_F(SoundStage, ShortItemKeepsTheBlocksReadWhole) {
    Bytes item = SoundItem(4);
    // Keeps two whole blocks and 5 bytes of the third: 11 + 18 + 5 = 34 bytes.
    item.resize(11 + 9 * 2 + 5);
    test::WriteFile(RawFile(583), item);
    StageReport report;
    EXPECT_TRUE(Run(&report));
    // The input was short, not the output: nothing to count.
    EXPECT_EQ(report.failedFiles, 0u);
    const Bytes wave = test::ReadFile(WaveFile(583));
    // Only the two whole blocks are written: 58 + 2 * 32 bytes.
    ASSERT_EQ(wave.size(), 58u + 2 * 32);
    EXPECT_EQ(wave[46], 64);  // the header still announces all four blocks
    // Blocks missing: the item is told as cut short, and only it.
    EXPECT_EQ(report.cutShort.Count(), 1u);
    EXPECT_EQ(report.cutShort.First(8), std::vector<std::uint32_t>{583});
}

TEST_F(SoundStage, WholeItemsAreNotCutShort) {
    FillRaw({583, 584}, SoundItem(4));
    StageReport report;
    EXPECT_TRUE(Run(&report));
    EXPECT_EQ(report.cutShort.Count(), 0u);
}

// Writes cut short by a full disk are covered in write_failure_test.cpp.
TEST_F(SoundStage, CountsSoundsThatCannotBeWritten) {
    FillRaw(kSoundItems, SoundItem(1));
    fs::create_directory(out / "Snd");
    // A folder where 583.wav should go makes that output impossible to create.
    fs::create_directory(WaveFile(583));  // cannot be created
    // Links where an output goes are refused, wherever they point: the file they name is kept.
    test::WriteFile(out / "elsewhere", {7});
    // (Where the system makes links.)
    const bool linked = test::MakeSymlink(out / "elsewhere", WaveFile(584)) &&
                        test::MakeSymlink(out / "missing", WaveFile(585));

    StageReport report;
    EXPECT_TRUE(Run(&report));
    // Counts the folder, plus the two links where links could be made.
    EXPECT_EQ(report.failedFiles, linked ? 3u : 1u);
    EXPECT_EQ(test::ReadFile(out / "elsewhere"), (Bytes{7}));
    EXPECT_FALSE(test::FileExists(out / "missing"));
    // The stage went on with the others.
    for (unsigned number : kSoundItems) {
        if (number > 585) {
            // Items past 585 each get one block, a 90-byte file.
            EXPECT_EQ(test::ReadFile(WaveFile(number)).size(), 90u) << number;
        }
    }
}

// The readers are Linux programs.
#ifndef _WIN32
// Independent readers of the produced file: rate, sample size, channels and frame count.
struct Reader {
    const char* name;
    const char* tool;
    const char* command;  // printf pattern taking the file path
};

// Names each reader in the test output by its name field.
void PrintTo(const Reader& r, std::ostream* os) { *os << r.name; }

class WaveReader : public ::testing::TestWithParam<Reader> {};

TEST_P(WaveReader, ReadsTheSound) {
    // Skips when the reader is not installed or cannot be run.
    if (access(GetParam().tool, X_OK) != 0) GTEST_SKIP() << GetParam().tool << " missing";
    test::TempDir out;
    fs::create_directory(out / "Raw");
    // Seven blocks at rate value 0x0100 should read as rate 12280, 16 bits, one channel and 7 * 16
    // = 112 frames.
    test::WriteFile(out / "Raw/583.bin", SoundItem(7, 0x01, 0x00));
    ASSERT_TRUE(ExtractSounds(nullptr, PathBuffer(out.Path().c_str())));

    char command[1024];
    std::snprintf(command, sizeof command, GetParam().command, (out / "Snd/583.wav").c_str());
    std::FILE* pipe = popen(command, "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    std::string text;
    while (std::fgets(line, sizeof line, pipe)) text += line;
    // A reader error also fails here; its stderr was sent into the text shown.
    ASSERT_EQ(pclose(pipe), 0) << text;
    EXPECT_EQ(text, "12280 16 1 112\n");
}

INSTANTIATE_TEST_SUITE_P(
    SoundStage, WaveReader,
    ::testing::Values(
        Reader{"PythonWave", "/usr/bin/python3",
               "/usr/bin/python3 -c \"import sys, wave; w = wave.open(sys.argv[1]); "
               "print(w.getframerate(), 8 * w.getsampwidth(), w.getnchannels(), w.getnframes())\" "
               "'%s' 2>&1"},
        Reader{"Soxi", "/usr/bin/soxi",
               "f='%s'; echo $(/usr/bin/soxi -r \"$f\") $(/usr/bin/soxi -b \"$f\") "
               "$(/usr/bin/soxi -c \"$f\") $(/usr/bin/soxi -s \"$f\") 2>&1"}),
    [](const auto& row) { return std::string(row.param.name); });
#endif

TEST(SoundExtraction, RunWritesSoundsFromTheImage) {
    test::TempDir work;
    test::RomBuilder rom;
    // Three sound items with 2, 5 and 1 blocks at different rate values; the other sound items are
    // left empty in the image.
    rom.ItemBytes(583, 0, SoundItem(2, 0x01, 0x00));
    rom.ItemBytes(600, 0, SoundItem(5, 0x00, 0x00));
    rom.ItemBytes(648, 0, SoundItem(1, 0x02, 0x00));
    rom.WriteTo(work / "dm.smc");
    fs::create_directory(work / "out");

    ExtractionReport report;
    ASSERT_EQ(RunExtraction((work / "dm.smc").c_str(), (work / "out").c_str(), 0, &report),
              kRunCompleted);
    const StageReport& sounds = report.Stage(OutputFolder::Snd);
    EXPECT_TRUE(sounds.ran);
    EXPECT_TRUE(sounds.succeeded);
    EXPECT_EQ(sounds.failedFiles, 0u);

    // The other sound items are empty in this image: their WAV files are empty too.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(work / "out/Snd")) {
        const std::string name = entry.path().filename().string();
        if (name != "583.wav" && name != "600.wav" && name != "648.wav") {
            EXPECT_EQ(fs::file_size(entry.path()), 0u) << name;
        }
        names.insert(name);
    }
    // Every one of the 45 sound items gets a file, even the empty ones.
    EXPECT_EQ(names.size(), 45u);

    const Bytes first = test::ReadFile(work / "out/Snd/583.wav");
    ASSERT_EQ(first.size(), 122u);
    // Bytes 24 and 25 hold the rate, little endian.
    EXPECT_EQ(first[24] | first[25] << 8, 12280);
    // Codes 1 at shift 12 give 2048, doubled; the last block is silent.
    EXPECT_EQ(first[58] | first[59] << 8, 4096);
    EXPECT_EQ(first[120] | first[121] << 8, 0);
    // Five blocks give 58 + 5 * 32 = 218 bytes.
    EXPECT_EQ(test::ReadFile(work / "out/Snd/600.wav").size(), 58u + 5 * 32);
    const Bytes last = test::ReadFile(work / "out/Snd/648.wav");
    ASSERT_EQ(last.size(), 90u);
    // Rate value 0x0200 must give 5 * 512 + 11000 = 13560, read over three bytes.
    EXPECT_EQ(last[24] | last[25] << 8 | last[26] << 16, 5 * 512 + 11000);
}

}  // namespace
