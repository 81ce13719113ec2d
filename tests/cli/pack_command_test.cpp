/*
 * Runs the CLI's pack command over a sample image and a tree of files beside it, and checks its
 * reports, exit statuses and the bytes it writes or leaves alone. The PackCommand fixture writes
 * the Japanese sample to a temporary folder and makes an empty tree, which tests fill with a whole
 * extraction, hand-made files or both. Many tests snapshot every file below the temporary folder
 * before a run and compare after it, so a refused or dry run must not create, change or remove
 * anything. Written images and patches are checked by extracting the new image again, by the
 * library's patch applier and, where present, by a Python applier.
 */
#include "patch/patch.h"
#include "tests/support/process.h"
#include "tests/support/rom_builder.h"
#include "tests/support/sample_cache.h"
#include "tests/support/sound_files.h"
#include "tests/support/system.h"
#include "tools/sample/sample_image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Bytes = std::vector<std::uint8_t>;

test::ProcessResult Cli(const std::vector<std::string>& arguments) {
    return test::RunProgramWithin(120, QUILLMERE_CLI, arguments);
}

const Bytes& Sample(sample::Game game) { return test::Sample(game).bytes; }

// Every file below a folder with its bytes.
std::map<std::string, Bytes> Snapshot(const std::string& folder) {
    // Folders map to empty bytes, so a folder made or removed by a run changes the snapshot as a
    // file would.
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] =
            entry.is_regular_file() ? test::ReadFile(entry.path().string()) : Bytes{};
    return files;
}

// A name below the tree as the messages write it: with the system's separator.
std::string Native(std::string name) {
#ifdef _WIN32
    // E.g. "/Misc/013.png" becomes "\Misc\013.png" on Windows, matching the full path the CLI
    // prints.
    std::replace(name.begin(), name.end(), '/', '\\');
#endif
    return name;
}

std::size_t Lines(const std::string& text) {
    // The error tests expect exactly one message line on stderr, counted here as the number of
    // '\n'.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// An RGB PNG of width x height pixels of one colour (0xBBGGRR), through libpng's own writer.
Bytes RgbPng(int width, int height, std::uint32_t colour) {
    // The simplified libpng API needs the struct zeroed and its version set before any write.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels;
    // Shifts 0, 8 and 16 take red, green and blue from 0xBBGGRR; e.g. 0x030201 gives pixels of 1,
    // 2, 3.
    for (int i = 0; i < width * height; ++i)
        for (int shift : {0, 8, 16}) pixels.push_back(static_cast<png_byte>(colour >> shift));
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only sets size to the bytes needed; the second writes into a
    // buffer of that size, and the resize keeps the count it reports.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    Bytes bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

// A 4-bit BMP whose pixels are RLE-compressed (compression 2), 2 x 1 pixels.
Bytes Rle4Bmp() {
    Bytes bytes = {
        'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 118, 0, 0,  0,                    // file header
        40,  0,   0, 0, 2, 0, 0, 0, 1, 0, 0,   0, 1,  0, 4, 0, 2, 0, 0, 0,  // info header
        6,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0,   0, 16, 0, 0, 0, 0, 0, 0, 0};
    // Pads the 54 header bytes out to offset 118 with 0x40, where the pixel data begins.
    bytes.resize(118, 0x40);                     // the colour table
    bytes.insert(bytes.end(), {2, 0x12, 0, 1});  // two pixels, end of bitmap
    // The file's total length goes into the header's size field: 118 + 4 = 122 bytes.
    bytes[2] = static_cast<std::uint8_t>(bytes.size());
    return bytes;
}

// A WAV file of a 440 Hz tone through libsndfile; a second channel carries it at half the level.
void WriteToneWav(const std::string& path, int format, int rate, int channels, std::size_t count) {
    std::vector<double> frames;
    for (std::size_t i = 0; i < count; ++i) {
        // Amplitude 0.5 leaves the peak check of the sound test (between 0.3 and 0.7) room on both
        // sides.
        const double value =
            0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / rate);
        frames.push_back(value);
        // Samples are interleaved: for stereo each frame pushes the left value, then the right.
        if (channels == 2) frames.push_back(value / 2);
    }
    test::WriteSoundFile(path, format, rate, channels, frames);
}

struct WavContent {
    int rate = 0;
    int channels = 0;
    std::vector<double> samples;
};

WavContent ReadWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // A file libsndfile cannot open gives rate 0 and no samples, so the rate check fails instead
    // of the test crashing.
    if (file == nullptr) return {};
    WavContent content{info.samplerate, info.channels, {}};
    // Holds every channel of every frame, interleaved, as sf_readf_double fills it.
    content.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_double(file, content.samples.data(), info.frames);
    sf_close(file);
    return content;
}

// A 16-bit PCM WAV whose header announces `announced` frames and holds `held`.
Bytes HandMadeWav(std::uint32_t announced, std::uint32_t held) {
    Bytes bytes = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm', 't',
                   ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x80, 0x3E, 0,   0,   0,   0x7D,
                   0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  0,    0,   0,   0};
    // Only `held` frames of 0x11 bytes follow the 44-byte header, two bytes each.
    bytes.resize(bytes.size() + 2 * held, 0x11);
    // The RIFF size counts everything after its own 8 bytes; e.g. held 100 gives 44 + 200 - 8 =
    // 236.
    const auto riff = static_cast<std::uint32_t>(bytes.size() - 8);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
        // Offset 40 is the data chunk's size, written as two bytes per announced frame even when
        // fewer are held; e.g. (1000, 100) announces 2000 bytes and holds 200.
        bytes[40 + i] = static_cast<std::uint8_t>(2 * announced >> (8 * i));
    }
    return bytes;
}

// A sample image written to a folder, with a tree beside it holding what each test puts there.
class PackCommand : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(rom_, Sample(sample::Game::Jp));
        // Only the tree is made here; the out folder is made by each test that expects a write, so
        // a failed write leaves no new folder.
        fs::create_directory(tree_);
    }
    void Put(const std::string& name, const Bytes& bytes) {
        fs::create_directories(fs::path(tree_ + "/" + name).parent_path());
        test::WriteFile(tree_ + "/" + name, bytes);
    }
    // The tree of a whole extraction in the given picture format.
    void ExtractTree(const std::string& format) {
        fs::remove_all(tree_);
        // Clearing first keeps files of an earlier extraction, possibly in another format, from
        // staying in the tree.
        ASSERT_EQ(Cli({"extract", "--format", format, rom_, tree_}).status, 0);
    }

    // Declared before the paths built from it, so it is constructed first.
    TempDir dir_;
    std::string rom_ = dir_ / "sample.smc";
    std::string tree_ = dir_ / "tree";
    // The out folder of the new image is not created here.
    std::string out_ = dir_ / "out" + "/new.smc";
};

// Unchanged trees give the image byte for byte: both versions, both forms, both picture formats.
TEST_F(PackCommand, UnchangedTreeGivesTheSameImage) {
    fs::create_directory(dir_ / "out");
    // Four images: each sample with and without its 512-byte copier header; the headerless ones
    // are extracted as "both" formats.
    for (const auto game : {sample::Game::Jp, sample::Game::Us})
        for (const bool header : {true, false}) {
            Bytes image = Sample(game);
            if (!header) image.erase(image.begin(), image.begin() + 512);
            test::WriteFile(rom_, image);
            ExtractTree(header ? "png" : "both");
            // The form as the image tells it, and as the user states it.
            for (const char* form : {"auto", header ? "yes" : "no"}) {
                const test::ProcessResult r =
                    Cli({"pack", "--copier-header", form, "-o", out_, rom_, tree_});
                ASSERT_EQ(r.status, 0) << r.err;
                // Packing an unedited tree reports no edit, yet still writes the -o image, which
                // must equal the input.
                EXPECT_EQ(r.out, "nothing edited: the image is unchanged; wrote '" + out_ + "'\n");
                EXPECT_EQ(test::ReadFile(out_), image);
            }
        }
}

TEST_F(PackCommand, ReportsEachChangedItemAndASummary) {
    ExtractTree("png");
    // Misc 228 and 229 are both 72 x 88: one drawn over the other is an edit.
    test::WriteFile(tree_ + "/Misc/228.png", test::ReadFile(tree_ + "/Misc/229.png"));
    Put("Raw/001.bin", {1, 2, 3});
    const auto before = Snapshot(dir_.Path());
    const test::ProcessResult dry = Cli({"pack", "--dry-run", rom_, tree_});
    ASSERT_EQ(dry.status, 0) << dry.err;
    // A dry run leaves every file below the temporary folder as it was, the tree included.
    EXPECT_EQ(Snapshot(dir_.Path()), before);
    EXPECT_EQ(dry.err, "");
    const std::regex report(
        "Raw/001\\.bin -> item 1 \\(stored\\): [0-9,]+ -> 3 bytes; [0-9,]+ items after it moved\n"
        "Misc/228\\.png -> item 228 \\((pixel runs|LZ|stored)\\): [0-9,]+ -> [0-9,]+ bytes"
        "(; [0-9,]+ items? after it moved)?\n"
        "2 items changed \\(2 edited files\\), [0-9,]+ items moved; the archive ends at "
        "0x[0-9A-F]{6} with [0-9,]+ bytes to spare; checksum [0-9A-F]{4}; dry run, nothing "
        "written\n");
    EXPECT_TRUE(std::regex_match(dry.out, report)) << dry.out;

    fs::create_directory(dir_ / "out");
    const test::ProcessResult r = Cli({"pack", "-o", out_, rom_, tree_});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(out_));
    // The first entry of the out folder must be the new image itself.
    EXPECT_EQ(fs::directory_iterator(dir_ / "out")->path().filename(), fs::path(out_).filename());
    const test::ProcessResult again = Cli({"extract", "--format", "png", out_, dir_ / "again"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(test::ReadFile(dir_ / "again/Raw/001.bin"), (Bytes{1, 2, 3}));
    // Item 228 now carries the data that Raw/229.bin held in the unedited extraction.
    EXPECT_EQ(test::ReadFile(dir_ / "again/Raw/228.bin"), test::ReadFile(tree_ + "/Raw/229.bin"));
    // The new image's own header checks out.
    const test::ProcessResult info = Cli({"info", out_});
    EXPECT_NE(info.out.find("checksum: ok"), std::string::npos) << info.out;
}

// Each bad input ends in status 1, one line on stderr naming the file, and nothing written.
struct BadTree {
    const char* name;
    // The message names the file by its full path, tree_ plus this name with native separators.
    const char* file;  // below the tree, named in the message
    std::function<void(const std::string& path)> make;
    // An empty reason matches any message, as find("") is 0; then only the prefix and the file
    // name are checked.
    const char* reason;
};

class PackBadTreeTest : public PackCommand, public ::testing::WithParamInterface<BadTree> {};

TEST_P(PackBadTreeTest, FailsWithOneLineAndWritesNothing) {
    const BadTree& c = GetParam();
    const std::string path = tree_ + "/" + c.file;
    fs::create_directories(fs::path(path).parent_path());
    c.make(path);
    // The file is made first either way; the skip applies where a file without permissions can
    // still be read.
    if (std::string(c.name) == "UnreadableFile" && !test::ReadOnlyStopsWriting())
        GTEST_SKIP() << "this user reads any file";
    fs::create_directory(dir_ / "out");
    const auto before = Snapshot(dir_.Path());

    const test::ProcessResult r = Cli({"pack", "-o", out_, rom_, tree_});
    ASSERT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    // rfind with position 0 only matches at the start, so the message must begin with the
    // program's name.
    EXPECT_EQ(r.err.rfind("quillmere-cli: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(tree_ + Native(std::string("/") + c.file)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    // The snapshot also holds the out folder made above, which must stay empty.
    EXPECT_EQ(Snapshot(dir_.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Pack, PackBadTreeTest,
    ::testing::Values(
        // Misc/013 is 108 x 71.
        BadTree{"WrongSize", "Misc/013.png",
                [](const std::string& p) { test::WriteFile(p, RgbPng(107, 71, 0)); }, "107 x 71"},
        BadTree{"ColourNotInPalette", "Misc/013.png",
                [](const std::string& p) { test::WriteFile(p, RgbPng(108, 71, 0x030201)); },
                "(0, 0)"},
        BadTree{"CutPng", "Misc/013.png",
                [](const std::string& p) {
                    // Half a PNG, cut mid-stream, so its header is intact but its data is not.
                    Bytes png = RgbPng(108, 71, 0);
                    png.resize(png.size() / 2);
                    test::WriteFile(p, png);
                },
                ""},
        BadTree{"RleBmp", "Misc/013.bmp",
                [](const std::string& p) { test::WriteFile(p, Rle4Bmp()); }, "uncompressed"},
        BadTree{"FolderForAFile", "Misc/013.png",
                [](const std::string& p) { fs::create_directory(p); }, "folder"},
        BadTree{"TextNamedPng", "Misc/013.png",
                [](const std::string& p) {
                    test::WriteFile(p, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '\n'});
                },
                ""},
        BadTree{"UnreadableFile", "Misc/013.png",
                [](const std::string& p) {
                    test::WriteFile(p, RgbPng(108, 71, 0));
                    // No permissions at all, so opening it for reading fails unless the user can
                    // read any file.
                    fs::permissions(p, fs::perms::none);
                },
                "cannot be read"},
        BadTree{"WavThatIsNot", "Snd/583.wav",
                [](const std::string& p) { test::WriteFile(p, Bytes(100, 1)); }, "WAV"},
        BadTree{"WavWithoutSamples", "Snd/583.wav",
                [](const std::string& p) { test::WriteFile(p, HandMadeWav(0, 0)); }, "no samples"},
        BadTree{"WavClaimingMoreThanItHolds", "Snd/583.wav",
                [](const std::string& p) { test::WriteFile(p, HandMadeWav(1000, 100)); },
                "announces"},
        BadTree{"RawOfATypeWithoutHandling", "Raw/008.bin",
                [](const std::string& p) { test::WriteFile(p, Bytes(3, 1)); }, "type"},
        BadTree{"RawOfWrongLengthForPixelRuns", "Raw/013.bin",
                [](const std::string& p) { test::WriteFile(p, Bytes(3, 1)); }, "exactly"}),
    [](const ::testing::TestParamInfo<BadTree>& row) { return std::string(row.param.name); });

TEST_F(PackCommand, ArchiveThatNoLongerFitsWritesNothing) {
    // A stored item as large as the size table allows cannot fit the sample's free space.
    Put("Raw/001.bin", Bytes(0xFFFF, 7));
    fs::create_directory(dir_ / "out");
    const auto before = Snapshot(dir_.Path());
    const test::ProcessResult r = Cli({"pack", "-o", out_, rom_, tree_});
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    // The path goes in as text: a Windows path's backslashes would read as regex escapes.
    EXPECT_NE(r.err.find("'" + rom_ + "': the edited items do not fit: the archive needs "),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex("archive needs [0-9]+ bytes more"))) << r.err;
    EXPECT_EQ(Snapshot(dir_.Path()), before);
}

TEST_F(PackCommand, NeverWritesOverTheImage) {
    Put("Raw/001.bin", {1, 2, 3});
    // The image named directly and again through "./"; both must be taken for the image.
    const std::vector<std::string> names = {rom_, dir_ / "." + std::string("/sample.smc")};
    std::vector<std::string> outputs = names;
    std::error_code error;
    // Links are optional: a file system without hard links or symlinks just leaves those outputs
    // out.
    fs::create_hard_link(rom_, dir_ / "hard.smc", error);
    if (!error) outputs.push_back(dir_ / "hard.smc");
    if (test::MakeSymlink(rom_, dir_ / "soft.smc")) outputs.push_back(dir_ / "soft.smc");
    // Taken after the links are made, so only changes by the runs count.
    const auto before = Snapshot(dir_.Path());
    for (const std::string& output : outputs) {
        const test::ProcessResult r = Cli({"pack", "-o", output, rom_, tree_});
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("is the image being packed"), std::string::npos) << r.err;
        EXPECT_EQ(Snapshot(dir_.Path()), before);
    }
}

// Patches go from the ROM data to the new ROM data, both without the copier header, and give the
// -o image when applied by the library's applier and by the independent one in tests/.
TEST_F(PackCommand, PatchesGiveTheNewRomData) {
    ExtractTree("png");
    test::WriteFile(tree_ + "/Misc/228.png", test::ReadFile(tree_ + "/Misc/229.png"));
    fs::create_directory(dir_ / "out");
    const std::string bps = dir_ / "out/mod.bps";
    // The upper-case ending must still be taken as IPS, as the run is asserted to succeed.
    const std::string ips = dir_ / "out/mod.IPS";

    const auto before = Snapshot(dir_.Path());
    // A dry run with a patch names the patch yet writes neither it nor anything else.
    const test::ProcessResult dry = Cli({"pack", "--dry-run", "--patch", bps, rom_, tree_});
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(Snapshot(dir_.Path()), before);

    const test::ProcessResult r =
        Cli({"pack", "-o", out_, "--patch", bps, "--patch", ips, rom_, tree_});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes rom = test::ReadFile(rom_);
    // Both sides drop the 512-byte copier header, so patches apply to bare ROM data.
    const Bytes source(rom.begin() + 512, rom.end());
    const Bytes image = test::ReadFile(out_);
    const Bytes target(image.begin() + 512, image.end());
    ASSERT_NE(source, target);
    char crc[16];
    // Eight upper-case hex digits, as the report prints the source's CRC-32.
    std::snprintf(crc, sizeof crc, "%08X", patch::Crc32(source));
    for (const std::string& path : {bps, ips}) {
        EXPECT_NE(r.out.find("'" + path + "': "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("for ROM data of CRC-32 ") + crc), std::string::npos)
            << r.out;
        const auto format = *patch::PatchFormatOf(path);
        const patch::AppliedPatch applied = patch::ApplyPatch(format, source, test::ReadFile(path));
        EXPECT_EQ(applied.error, "") << path;
        EXPECT_TRUE(applied.target == target) << path;
#ifndef _WIN32  // the independent applier is a Linux program; wine's paths are not its own
        // Without python3 only this patch's independent check is skipped; the library check above
        // has already run.
        if (!fs::exists("/usr/bin/python3")) continue;
        const std::string sourceFile = dir_ / "source.sfc";
        const std::string appliedFile = dir_ / "applied.sfc";
        test::WriteFile(sourceFile, source);
        const test::ProcessResult independent =
            test::RunProgramWithin(60, "/usr/bin/python3",
                                   {std::string(QUILLMERE_SOURCE_DIR) + "/tests/patch_apply.py",
                                    sourceFile, path, appliedFile});
        EXPECT_EQ(independent.status, 0) << independent.out << independent.err;
        EXPECT_TRUE(test::ReadFile(appliedFile) == target) << path;
#endif
    }

    // A patch alone is enough; one that cannot be written leaves the others unwritten too.
    fs::remove_all(dir_ / "out");
    fs::create_directory(dir_ / "out");
    const test::ProcessResult alone = Cli({"pack", "--patch", bps, rom_, tree_});
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_TRUE(fs::exists(bps));
    EXPECT_FALSE(fs::exists(out_));
    fs::remove(bps);
    // After removing the patch the out folder is empty, and it must stay so.
    const auto empty = Snapshot(dir_.Path());
    const test::ProcessResult failed =
        Cli({"pack", "-o", out_, "--patch", bps, "--patch", dir_ / "none/mod.ips", rom_, tree_});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(Lines(failed.err), 1u) << failed.err;
    EXPECT_NE(failed.err.find("none/mod.ips': cannot be written"), std::string::npos) << failed.err;
    EXPECT_EQ(Snapshot(dir_.Path()), empty);
}

// An edited sound comes back through the new image's extraction at the rate it states, with the
// report giving its SNR; one the items cannot state is resampled, and stereo mixed down.
TEST_F(PackCommand, EditedSoundsComeBackAtTheirRate) {
    struct Case {
        const char* name;
        int format;
        int rate;
        int channels;
        int extractedRate;
        const char* report;
    };
    const Case cases[] = {
        {"RateOfTheItemsForm", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, 16000,
         "\\(16,000 Hz; silence added at the end; SNR [0-9.]+ dB\\)"},
        {"StereoBelowTheLowestRate", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 8000, 2, 11000,
         "\\(8,000 Hz resampled to 11,000 Hz; stereo mixed down; silence added at the end; SNR "
         "[0-9.]+ dB\\)"},
        {"OffGridFloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22051, 1, 22050,
         "\\(22,051 Hz resampled to 22,050 Hz; silence added at the end; SNR [0-9.]+ dB\\)"},
    };
    ExtractTree("png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same file and restores it, so the next case and the resave loop
        // below start from the extracted WAV.
        const std::string wav = tree_ + "/Snd/583.wav";
        const Bytes extracted = test::ReadFile(wav);
        WriteToneWav(wav, c.format, c.rate, c.channels, 1600);
        fs::remove_all(dir_ / "out");
        fs::create_directory(dir_ / "out");
        const test::ProcessResult r = Cli({"pack", "-o", out_, rom_, tree_});
        // Restored before the assertion, so a failed case still leaves the tree as extracted.
        test::WriteFile(wav, extracted);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(std::regex_search(
            r.out, std::regex(std::string("^Snd/583\\.wav -> item 583 \\([a-z ]+\\): [0-9,]+ -> "
                                          "[0-9,]+ bytes ") +
                              c.report)))
            << r.out;
        fs::remove_all(dir_ / "again");
        ASSERT_EQ(Cli({"extract", out_, dir_ / "again"}).status, 0);
        const WavContent back = ReadWav(dir_ / "again/Snd/583.wav");
        EXPECT_EQ(back.rate, c.extractedRate);
        EXPECT_EQ(back.channels, 1);
        // Padded to whole blocks, and a silent last block after them.
        const std::size_t expected =
            (static_cast<std::size_t>(1600 * c.extractedRate / c.rate) + 15) / 16 * 16 + 16;
        EXPECT_NEAR(static_cast<double>(back.samples.size()), static_cast<double>(expected), 32);
        double peak = 0;
        for (const double sample : back.samples) peak = std::max(peak, std::abs(sample));
        // The tone was written at a peak of 0.5; the range allows for the changes made on the way
        // back.
        EXPECT_GT(peak, 0.3);
        EXPECT_LT(peak, 0.7);
    }

    // Every extracted WAV saved again with the same samples (other bytes: a comment chunk) is no
    // edit: each sound's item is kept as it is.
    for (const auto& entry : fs::directory_iterator(tree_ + "/Snd")) {
        const std::string path = entry.path().string();
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << path;
        // As 16-bit integers: through doubles libsndfile would scale them by 32767 / 32768.
        std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
        sf_readf_short(file, samples.data(), info.frames);
        sf_close(file);
        SF_INFO again{};
        again.samplerate = info.samplerate;
        again.channels = info.channels;
        again.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        file = sf_open(path.c_str(), SFM_WRITE, &again);
        ASSERT_NE(file, nullptr) << path;
        sf_set_string(file, SF_STR_COMMENT, "saved again");
        sf_writef_short(file, samples.data(), info.frames);
        sf_close(file);
    }
    const test::ProcessResult r = Cli({"pack", "--dry-run", rom_, tree_});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "nothing edited: the image is unchanged; dry run, nothing written\n");
}

// The PNG's palette entry as three bytes, read from or written into its PLTE chunk (whose CRC-32
// is set again).
std::size_t PaletteAt(const Bytes& png) {
    const std::string text(png.begin(), png.end());
    // The position of the chunk type; the chunk's length lies in the 4 bytes before it and its
    // data starts 4 bytes after.
    const std::size_t at = text.find("PLTE");
    EXPECT_NE(at, std::string::npos);
    // With no PLTE the expectation fails, and 0 is returned so callers index inside the buffer.
    return at == std::string::npos ? 0 : at;
}

Bytes EntryOf(const Bytes& png, std::size_t entry) {
    // Entry n's red, green and blue sit 3 * n bytes into the chunk data.
    const std::size_t at = PaletteAt(png) + 4 + 3 * entry;
    return Bytes(png.begin() + static_cast<std::ptrdiff_t>(at),
                 png.begin() + static_cast<std::ptrdiff_t>(at + 3));
}

Bytes Recoloured(Bytes png, std::size_t entry, const Bytes& colour) {
    const std::size_t type = PaletteAt(png);
    // Only the low two bytes of the big-endian length are read.
    const std::size_t length = std::size_t{png[type - 2]} << 8 | png[type - 1];
    std::copy(colour.begin(), colour.end(),
              png.begin() + static_cast<std::ptrdiff_t>(type + 4 + 3 * entry));
    const std::uint32_t crc =
        patch::Crc32(std::span<const std::uint8_t>(png.data() + type, 4 + length));
    for (std::size_t i = 0; i < 4; ++i)
        png[type + 4 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// With --palettes a recoloured indexed picture writes row 0 of its palette, which every picture
// of that palette then shows; recolourings of one palette must agree.
TEST_F(PackCommand, RecolouredPaletteIsWrittenBack) {
    ExtractTree("png");
    const Bytes misc13 = test::ReadFile(tree_ + "/Misc/013.png");
    Put("Misc/013.png", Recoloured(misc13, 3, {255, 8, 100}));
    fs::create_directory(dir_ / "out");

    const test::ProcessResult plain = Cli({"pack", "--dry-run", rom_, tree_});
    // Without --palettes a recoloured picture is a refused edit.
    EXPECT_EQ(plain.status, 1) << plain.out;

    const test::ProcessResult r = Cli({"pack", "--palettes", "-o", out_, rom_, tree_});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Misc/013.png -> palette A row 0: 16 colours; no 5-bit value gives "
                         "colour 3 blue 100 -> 98 (the nearest taken)\n"),
              std::string::npos)
        << r.out;
    ASSERT_EQ(Cli({"extract", "--format", "png", out_, dir_ / "again"}).status, 0);
    for (const char* name : {"Misc/013.png", "Misc/014.png"})
        EXPECT_EQ(EntryOf(test::ReadFile(dir_ / "again/" + std::string(name)), 3),
                  (Bytes{255, 8, 98}))
            << name;
    // Only the palette is written: the picture's own item is as extracted.
    EXPECT_EQ(test::ReadFile(dir_ / "again/Raw/013.bin"), test::ReadFile(tree_ + "/Raw/013.bin"));

    fs::remove_all(dir_ / "out");
    fs::create_directory(dir_ / "out");
    // Entry 3 of the second palette A picture set to black, against 013's new colour.
    Put("Misc/014.png", Recoloured(test::ReadFile(tree_ + "/Misc/014.png"), 3, {0, 0, 0}));
    const auto before = Snapshot(dir_.Path());
    const test::ProcessResult clash = Cli({"pack", "--palettes", "-o", out_, rom_, tree_});
    EXPECT_EQ(clash.status, 1);
    EXPECT_EQ(Lines(clash.err), 1u) << clash.err;
    EXPECT_NE(clash.err.find(Native("Misc/013.png") + "' and '" + tree_ + Native("/Misc/014.png") +
                             "' recolour palette A differently"),
              std::string::npos)
        << clash.err;
    EXPECT_EQ(Snapshot(dir_.Path()), before);
}

// A 16-colour picture file's palette entry as red, green, blue, read or set in place: a PNG's
// PLTE chunk (its CRC-32 set again) or a BMP's colour table (blue, green, red, unused).
Bytes ColourOf(const Bytes& file, bool bmp, std::size_t entry) {
    if (!bmp) return EntryOf(file, entry);
    // The colour table follows the 14-byte file header and the info header, whose size is read
    // from bytes 14 and 15; a 40-byte header puts entry 5 at 14 + 40 + 20 = 74.
    const std::size_t at = 14 + (file[14] | std::size_t{file[15]} << 8) + 4 * entry;
    // The BMP stores blue, green, red; the result is reordered to red, green, blue.
    return {file[at + 2], file[at + 1], file[at]};
}

Bytes WithColour(Bytes file, bool bmp, std::size_t entry, const Bytes& colour) {
    if (!bmp) return Recoloured(std::move(file), entry, colour);
    const std::size_t at = 14 + (file[14] | std::size_t{file[15]} << 8) + 4 * entry;
    file[at] = colour[2];
    file[at + 1] = colour[1];
    file[at + 2] = colour[0];
    return file;
}

struct Recolouring {
    const char* name;
    sample::Game game;
    const char* format;
    const char* file;     // the picture recoloured
    const char* sharing;  // another picture of the same palette
    const char* palette;
};

class RecolouringTest : public PackCommand, public ::testing::WithParamInterface<Recolouring> {};

// Either palette of either version, from either picture format: the new colour, one that 5 bits
// give exactly, lands in the palette's row 0 and so in the other picture drawn with it, and the
// other palette stays as it was.
TEST_P(RecolouringTest, ReachesEveryPictureOfThePalette) {
    const Recolouring& c = GetParam();
    const bool bmp = std::string(c.format) == "bmp";
    test::WriteFile(rom_, Sample(c.game));
    ExtractTree(c.format);
    const std::string ending = bmp ? ".bmp" : ".png";
    const std::string file = std::string("Misc/") + c.file + ending;
    const std::string sharing = std::string("Misc/") + c.sharing + ending;
    // A picture of the other palette: per the cases, 013 and 014 use palette A and 656 and 658
    // palette B.
    const std::string other = std::string("Misc/") + (c.palette[0] == 'A' ? "656" : "013") + ending;
    const Bytes colour = {0, 255, 0};
    // Entry 5 of the picture is set to pure green; the picture sharing the palette is not touched
    // in the tree.
    Put(file, WithColour(test::ReadFile(tree_ + "/" + file), bmp, 5, colour));
    fs::create_directory(dir_ / "out");

    const test::ProcessResult r = Cli({"pack", "--palettes", "-o", out_, rom_, tree_});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(file + " -> palette " + c.palette + " row 0: 16 colours\n"),
              std::string::npos)
        << r.out;
    ASSERT_EQ(Cli({"extract", "--format", c.format, out_, dir_ / "again"}).status, 0);
    for (const std::string& name : {file, sharing})
        EXPECT_EQ(ColourOf(test::ReadFile(dir_ / "again/" + name), bmp, 5), colour) << name;
    // The other palette's picture must come back byte for byte, so its palette row is unchanged.
    EXPECT_EQ(test::ReadFile(dir_ / "again/" + other), test::ReadFile(tree_ + "/" + other));
}

INSTANTIATE_TEST_SUITE_P(
    Pack, RecolouringTest,
    ::testing::Values(Recolouring{"JpPaletteBPng", sample::Game::Jp, "png", "656", "658", "B"},
                      Recolouring{"JpPaletteABmp", sample::Game::Jp, "bmp", "013", "014", "A"},
                      Recolouring{"UsPaletteBBmp", sample::Game::Us, "bmp", "658", "656", "B"},
                      Recolouring{"UsPaletteAPng", sample::Game::Us, "png", "014", "013", "A"}),
    [](const auto& row) { return std::string(row.param.name); });

struct PackUsage {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* inErr;
};

class PackUsageTest : public PackCommand, public ::testing::WithParamInterface<PackUsage> {};

TEST_P(PackUsageTest, ExitsAndSays) {
    const PackUsage& c = GetParam();
    std::vector<std::string> arguments = {"pack"};
    for (const std::string& argument : c.arguments)
        arguments.push_back(argument == "ROM" ? rom_ : argument == "TREE" ? tree_ : argument);
    const auto before = Snapshot(dir_.Path());
    const test::ProcessResult r = Cli(arguments);
    EXPECT_EQ(r.status, c.status);
    // Usage mistakes end in status 2, inputs that cannot be found or read in 1.
    EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(dir_.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Pack, PackUsageTest,
    ::testing::Values(
        PackUsage{"NothingToWrite", {"ROM", "TREE"}, 2, "-o NEW-IMAGE, --patch FILE or --dry-run"},
        PackUsage{"NoTree", {"--dry-run", "ROM"}, 2, "TREE"},
        PackUsage{"UnknownHeaderChoice",
                  {"--copier-header", "maybe", "--dry-run", "ROM", "TREE"},
                  2,
                  "maybe"},
        PackUsage{"UnknownGame", {"--game", "eu", "--dry-run", "ROM", "TREE"}, 2, "eu"},
        PackUsage{"PatchOfUnknownEnding",
                  {"-o", "new.smc", "--patch", "x.bps", "--patch", "x.txt", "ROM", "TREE"},
                  2,
                  "'x.txt': a patch file ends in .bps or .ips"},
        PackUsage{"PatchOverTheImage", {"--patch", "ROM", "ROM", "TREE"}, 2, ".bps or .ips"},
        PackUsage{"TreeMissing", {"--dry-run", "ROM", "none"}, 1, "'none': no such folder"},
        PackUsage{"RomMissing", {"--dry-run", "none.smc", "TREE"}, 1, "none.smc"},
        PackUsage{"TreeIsAFile", {"--dry-run", "ROM", "ROM"}, 1, "is not a folder"},
        PackUsage{"OutputFolderMissing",
                  {"-o", "none/new.smc", "ROM", "TREE"},
                  1,
                  "'none/new.smc': cannot be written"}),
    [](const ::testing::TestParamInfo<PackUsage>& row) { return std::string(row.param.name); });

}  // namespace
