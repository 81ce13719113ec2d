// What the core hands to the front end's picture writers and observer: each picture to every
// writer under its own extension, each file told once as written or not written, failures counted
// per file; and with nothing given, the BMP file alone, byte for byte.
#include "base/extraction_observer.h"
#include "image/dib_image.h"
#include "image/item_image.h"
#include "image/picture_writer.h"
#include "sound/sounds.h"
#include "tests/support/rom_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::TempDir;

// Everything the observer was told, one line a call.
class Recorder final : public ExtractionObserver {
public:
    // Records the file's base name, item, size and palette as one line, and keeps the first 16
    // colours handed over, so the test can compare them with its 16-entry palette.
    void PictureWritten(const PictureFacts& p) override {
        calls.push_back("picture " + Base(p.path) + " item " + std::to_string(p.item) + " " +
                        std::to_string(p.width) + "x" + std::to_string(p.height) + " palette " +
                        (p.palette == PaletteName::A ? "A" : "B"));
        // This is overwritten on every call, so after several pictures it holds the colours of the
        // last one told.
        firstColours.assign(p.colours, p.colours + 16);
    }
    // The frame count the header announces and the count actually written both go in the line, so
    // a truncated item shows up as two different numbers.
    void SoundWritten(const SoundFacts& s) override {
        calls.push_back("sound " + Base(s.path) + " item " + std::to_string(s.item) + " rate " +
                        std::to_string(s.rate) + " frames " + std::to_string(s.frames) +
                        " written " + std::to_string(s.framesWritten));
    }
    void FileNotWritten(const char* path) override { calls.push_back("not written " + Base(path)); }

    // Only the file name is kept, so the expected strings do not depend on the temporary folder.
    static std::string Base(const char* path) { return fs::path(path).filename().string(); }
    std::vector<std::string> calls;
    std::vector<std::uint32_t> firstColours;
};

// A writer of its own extension that puts the picture's size and first storage byte in its file,
// or fails without writing.
class MarkerWriter final : public PictureWriter {
public:
    // The extension pointer is stored as given, not copied; the globals below pass string
    // literals, which outlive every writer.
    MarkerWriter(const char* extension, bool works) : extension_(extension), works_(works) {}
    const char* Extension() const override { return extension_; }
    // A failing writer returns before creating anything, so its extension never appears in the
    // output folder. A working one writes three bytes: the width and height cut to 8 bits, then
    // the first byte of the picture's storage.
    bool Write(const CDibImage& picture, const char* path) override {
        if (!works_) return false;
        test::WriteFile(path, {static_cast<std::uint8_t>(picture.Width()),
                               static_cast<std::uint8_t>(picture.Height()), picture.Pixels()[0]});
        return true;
    }

private:
    const char* extension_;
    bool works_;
};

// These writers are shared by every case. A working and a failing writer exist for each extension,
// so a case can mix success and failure under the same name.
MarkerWriter gPngMarker("png", true);
MarkerWriter gTgaMarker("tga", true);
MarkerWriter gFailingPng("png", false);
MarkerWriter gFailingTga("tga", false);
BitmapFileWriter gBitmap;

// `failedFiles` is the count the report must show, and `told` lists the observer's lines in the
// order they were called.
struct OutputCase {
    const char* name;
    std::vector<PictureWriter*> writers;
    std::vector<const char*> files;  // in the output folder afterwards
    unsigned failedFiles;
    std::vector<std::string> told;

    // Lets gtest print only the case name, not the vectors of pointers.
    friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
};

class PictureOutputTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(PictureOutputTest, HandsThePictureToEachWriter) {
    const OutputCase& c = GetParam();
    TempDir dir;
    fs::create_directory(dir / "Raw");
    fs::create_directory(dir / "Out");
    // Item 12 is a 4x2 picture stored at two bytes a row, so raw row 1 is 0x56 0x78.
    test::WriteFile(dir / "Raw/012.bin", {0x12, 0x34, 0x56, 0x78});
    std::array<std::uint32_t, 16> palette{};
    // Each entry differs, for example k = 2 gives 0x020406, so a shifted or reordered palette
    // would fail the colour check.
    for (std::uint32_t k = 0; k < 16; ++k) palette[k] = 0x010203 * k;
    // Other writers take this path's stem with their own extension, for example 012.png or
    // 012.tga.
    const std::string path = dir / "Out/012.bmp";

    Recorder recorder;
    const PictureOutput output{c.writers, &recorder};
    StageReport report;
    const bool written =
        ExportItemImage(ItemImageRequest{PathBuffer((dir / "Raw").c_str()), 12, 4, 2,
                                         palette.data(), path.c_str(), PaletteName::B},
                        &report, &output);

    // The result is true only when no file failed, even if a later writer still wrote its file.
    EXPECT_EQ(written, c.failedFiles == 0);
    EXPECT_EQ(report.failedFiles, c.failedFiles);
    EXPECT_EQ(recorder.calls, c.told);
    std::vector<std::string> files;
    // Directory order is unspecified, so the names are sorted before they are compared with the
    // case's list.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "Out"))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, std::vector<std::string>(c.files.begin(), c.files.end()));
    // The writer got the finished bitmap: storage row 0 holds the bottom raw row, 0x56 0x78.
    if (test::FileExists(dir / "Out/012.png")) {
        // A working png writer was handed the finished bitmap: width 4, height 2, and first
        // storage byte 0x56, which comes from the bottom raw row.
        EXPECT_EQ(test::ReadFile(dir / "Out/012.png"), (Bytes{4, 2, 0x56}));
    }
    if (!recorder.firstColours.empty()) {
        EXPECT_EQ(recorder.firstColours,
                  std::vector<std::uint32_t>(palette.begin(), palette.end()));
    }
}

// The writers run in list order. A failure is told and counted, and the writers after it still
// run. An empty list falls back to the BMP alone.
INSTANTIATE_TEST_SUITE_P(
    ItemImage, PictureOutputTest,
    ::testing::Values(
        OutputCase{
            "NoWritersIsTheBitmap", {}, {"012.bmp"}, 0, {"picture 012.bmp item 12 4x2 palette B"}},
        OutputCase{"OtherWriterOnly",
                   {&gPngMarker},
                   {"012.png"},
                   0,
                   {"picture 012.png item 12 4x2 palette B"}},
        OutputCase{
            "BitmapAndOther",
            {&gBitmap, &gPngMarker},
            {"012.bmp", "012.png"},
            0,
            {"picture 012.bmp item 12 4x2 palette B", "picture 012.png item 12 4x2 palette B"}},
        OutputCase{"FailureIsCountedAndTheNextWritten",
                   {&gFailingPng, &gBitmap},
                   {"012.bmp"},
                   1,
                   {"not written 012.png", "picture 012.bmp item 12 4x2 palette B"}},
        OutputCase{"EachFailedFileCounts",
                   {&gFailingPng, &gFailingTga, &gTgaMarker},
                   {"012.tga"},
                   2,
                   {"not written 012.png", "not written 012.tga",
                    "picture 012.tga item 12 4x2 palette B"}}),
    [](const auto& row) { return std::string(row.param.name); });

// The observer-only output (no writers) must write the same file as the call that passes no output
// at all.
TEST(ItemImage, EmptyOutputWritesTheSameBitmapAsNone) {
    TempDir dir;
    fs::create_directory(dir / "Raw");
    test::WriteFile(dir / "Raw/003.bin", {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45});
    std::array<std::uint32_t, 16> palette{};
    // A non-zero colour at index 3 means a palette written differently would change the bytes
    // being compared.
    palette[3] = 0x00FF8040;
    const PathBuffer raw((dir / "Raw").c_str());
    const std::string plain = dir / "plain.bmp";
    const std::string observed = dir / "observed.bmp";
    ASSERT_TRUE(ExportItemImage(ItemImageRequest{raw, 3, 5, 2, palette.data(), plain.c_str()}));
    Recorder recorder;
    const PictureOutput output{{}, &recorder};
    ASSERT_TRUE(ExportItemImage(ItemImageRequest{raw, 3, 5, 2, palette.data(), observed.c_str()},
                                nullptr, &output));
    EXPECT_EQ(test::ReadFile(observed), test::ReadFile(plain));
}

// A sound item that runs out after some blocks is written as far as it goes and told with the
// frames its header announces and those it holds.
struct SoundCase {
    const char* name;
    Bytes item;
    std::string told;

    friend void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }
};

// Builds an 11-byte header whose first two bytes hold the little-endian length 11 + 9 × blocks,
// followed by 9-byte blocks. For example, 4 blocks give length 47, stored as 0x2F 0x00. The
// expected lines show each whole block counts 16 frames.
Bytes SoundItem(unsigned blocks, std::size_t keep) {
    const unsigned length = 11 + 9 * blocks;
    Bytes item = {static_cast<std::uint8_t>(length),
                  static_cast<std::uint8_t>(length >> 8),
                  0,
                  0,
                  0,
                  0,
                  0,
                  0x01,
                  0x00,
                  0,
                  0};
    // The first resize fills the blocks with 0x11. The second cuts the item to `keep` bytes, which
    // can be short of the blocks or even of the header.
    item.resize(length, 0x11);
    item.resize(keep);
    return item;
}

class SoundObserverTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundObserverTest, TellsRateAndFrames) {
    TempDir dir;
    fs::create_directory(dir / "Raw");
    test::WriteFile(dir / "Raw/583.bin", GetParam().item);
    Recorder recorder;
    StageReport report;
    // A truncated item is not counted as a failed file: its report stays at zero.
    ASSERT_TRUE(ExtractSounds(nullptr, PathBuffer(dir.Path().c_str()), &report, &recorder));
    EXPECT_EQ(report.failedFiles, 0u);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{GetParam().told});
}

// Cutting 5 bytes into the third block leaves two whole blocks, so 32 frames are written. A 5-byte
// item has no whole header, so rate and frames are told as 0.
INSTANTIATE_TEST_SUITE_P(
    SoundObserver, SoundObserverTest,
    ::testing::Values(SoundCase{"Whole", SoundItem(4, 11 + 36),
                                "sound 583.wav item 583 rate 12280 frames 64 written 64"},
                      SoundCase{"RunsOutInTheThirdBlock", SoundItem(4, 11 + 9 * 2 + 5),
                                "sound 583.wav item 583 rate 12280 frames 64 written 32"},
                      SoundCase{"NoBlocks", SoundItem(0, 11),
                                "sound 583.wav item 583 rate 12280 frames 0 written 0"},
                      SoundCase{"NoHeader", SoundItem(4, 5),
                                "sound 583.wav item 583 rate 0 frames 0 written 0"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SoundObserver, FileThatCannotBeCreatedIsToldByPath) {
    TempDir dir;
    fs::create_directory(dir / "Raw");
    // A folder named 583.wav stands where the sound file would go, so creating the file fails. The
    // run still succeeds, and one file is counted as failed.
    fs::create_directories(dir / "Snd/583.wav");
    // 29 bytes is the full length for two blocks: 11 + 9 × 2.
    test::WriteFile(dir / "Raw/583.bin", SoundItem(2, 29));
    Recorder recorder;
    StageReport report;
    ASSERT_TRUE(ExtractSounds(nullptr, PathBuffer(dir.Path().c_str()), &report, &recorder));
    EXPECT_EQ(report.failedFiles, 1u);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"not written 583.wav"});
}

}  // namespace
