// The sample image: laid out so that a whole run extracts every item, picture and sound from it,
// and its pictures come out as they were drawn.
#include "tools/sample/sample_image.h"
#include "tools/sample/sounds.h"

#include "extract/run_extraction.h"
#include "tests/support/rom_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// The creature table holds this many records of kCreatureRecordSize bytes each. It is also the
// least number of creature files, since every creature gives at least one view.
constexpr std::size_t kCreatureCount = 27;
constexpr std::size_t kCreatureRecordSize = 12;
// Decoded 16-bit samples start right after this many header bytes; the rate and the sample count
// are read from the header as little-endian 32-bit values at the two offsets below.
constexpr std::size_t kWaveHeaderSize = 58;
constexpr std::size_t kWaveRateAt = 24;
constexpr std::size_t kWaveSampleCountAt = 46;

// Ties a sample game to the version index passed to RunExtraction and to the offsets of that
// version's tables; name becomes the test's suffix.
struct GameCase {
    const char* name;
    sample::Game game;
    std::int32_t versionIndex;
    test::Offsets offsets;
};

const GameCase kGames[] = {
    {"Jp", sample::Game::Jp, 0, test::kJp},
    {"Us", sample::Game::Us, 1, test::kUs},
};

// Counts only the regular files directly in folder, not those in subfolders; directory_iterator
// throws if folder does not exist.
std::size_t CountFiles(const std::string& folder) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) ++count;
    return count;
}

// The last byte is widened before its shift so that a top bit of 1 does not overflow int; bytes 01
// 02 00 00 give 0x0201, 513.
std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Pixel (x, y) of a 4-bit BMP file, y counted from the top of the picture.
int BmpPixel(const std::vector<std::uint8_t>& bmp, int x, int y) {
    // Width and height come from the BMP info header; a positive height means rows are stored
    // bottom-up.
    const int width = static_cast<int>(Le32(bmp, 18));
    const int height = static_cast<int>(Le32(bmp, 22));
    // Each row holds 4 bits per pixel, padded to whole 4-byte words: width 5 gives 20 bits, (20 +
    // 31) / 32 * 4 = 4 bytes.
    const int stride = (width * 4 + 31) / 32 * 4;
    // The pixel data starts at the offset stored at byte 10. Row y from the top is row height-1-y
    // in the file, and each byte holds two pixels, the even x in the high nibble.
    const std::uint8_t b =
        bmp[Le32(bmp, 10) + static_cast<std::size_t>((height - 1 - y) * stride + x / 2)];
    return x % 2 == 0 ? b >> 4 : b & 0x0F;
}

// Views the creature table implies: pair 0 gives one, pair 1 two more, pair 2 one more.
std::size_t ImpliedCreatureViews(const std::vector<std::uint8_t>& image,
                                 std::uint32_t tableOffset) {
    std::size_t views = 0;
    for (std::size_t c = 0; c < kCreatureCount; ++c) {
        // Table offsets count from after the copier header, so kHeader is added to reach the
        // record in the image bytes.
        const std::uint8_t* record = &image[test::kHeader + tableOffset + kCreatureRecordSize * c];
        if (record[4] == 0) continue;
        // A record whose byte 6 and byte 8 are both set gives 1 + 2 + 1 = 4 views; a zero byte 4
        // gives none.
        views += 1 + (record[6] ? 2 : 0) + (record[8] ? 1 : 0);
    }
    return views;
}

// Each test builds the image for its game, writes it out and runs the whole extraction once before
// its checks; the ASSERT stops the test if the run does not complete.
class SampleImageTest : public ::testing::TestWithParam<GameCase> {
protected:
    void SetUp() override {
        image_ = sample::BuildSampleImage(GetParam().game);
        test::WriteFile(dir_ / "sample.smc", image_.bytes);
        std::filesystem::create_directory(Out());
        ASSERT_EQ(RunExtraction((dir_ / "sample.smc").c_str(), Out().c_str(),
                                GetParam().versionIndex, &report_),
                  kRunCompleted);
    }

    std::string Out() const { return dir_ / "out"; }
    std::string Out(const std::string& path) const { return Out() + "/" + path; }

    // Checks a bitmap's pixels against what was drawn for its item.
    void ExpectDrawn(const std::string& bmpPath, std::uint32_t item) const {
        const sample::DrawnPicture* picture = image_.Picture(item);
        ASSERT_NE(picture, nullptr) << item;
        const std::vector<std::uint8_t> bmp = test::ReadFile(Out(bmpPath));
        // The sizes are checked with ASSERT first, so the pixel loop never reads past the bitmap.
        // Mismatches are counted to give one failure per picture.
        ASSERT_EQ(static_cast<int>(Le32(bmp, 18)), picture->width) << bmpPath;
        ASSERT_EQ(static_cast<int>(Le32(bmp, 22)), picture->height) << bmpPath;
        int differing = 0;
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x)
                if (BmpPixel(bmp, x, y) !=
                    picture->pixels[static_cast<std::size_t>(y * picture->width + x)])
                    ++differing;
        EXPECT_EQ(differing, 0) << bmpPath << " from item " << item;
    }

    test::TempDir dir_;
    sample::SampleImage image_;
    ExtractionReport report_;
};

TEST_P(SampleImageTest, ExtractsEveryItemPictureAndSound) {
    EXPECT_EQ(report_.FailedFiles(), 0u);
    // The image has 695 items, and each gives one raw file, whatever its type.
    EXPECT_EQ(CountFiles(Out("Raw")), 695u);
    EXPECT_EQ(CountFiles(Out("Creatures")),
              ImpliedCreatureViews(image_.bytes, GetParam().offsets.creatures));
    EXPECT_GE(CountFiles(Out("Creatures")), kCreatureCount);
    EXPECT_EQ(CountFiles(Out("Wall_Ornates")), 120u);
    EXPECT_EQ(CountFiles(Out("Floor_Ornates")), 54u);
    EXPECT_EQ(CountFiles(Out("Misc")), 86u);
    EXPECT_EQ(CountFiles(Out("Snd")), 45u);
}

TEST_P(SampleImageTest, UsesEveryHandlingAndKeepsPictureSizes) {
    const std::set<std::uint8_t> types(image_.itemTypes.begin(), image_.itemTypes.end());
    for (const std::uint8_t type :
         {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}})
        EXPECT_TRUE(types.count(type)) << "type " << int(type);
    // Types 0 to 3 are the handlings; a set larger than four shows that some item has a type
    // without one.
    EXPECT_GT(types.size(), 4u) << "no type without a handling";

    char name[16];
    for (std::uint32_t item = 0; item < 695; ++item) {
        // Names go up to "Raw/694.bin", 11 characters, which fits the 16-byte buffer.
        std::snprintf(name, sizeof name, "Raw/%03u.bin", item);
        const auto size = std::filesystem::file_size(Out(name));
        if (const sample::DrawnPicture* picture = image_.Picture(item)) {
            // A picture's raw size is height times bytes per row at 4 bits, odd widths rounded up:
            // width 5 and height 3 give 3 * 3 = 9 bytes.
            EXPECT_EQ(size,
                      static_cast<std::uintmax_t>(picture->height * ((picture->width + 1) / 2)))
                << name;
        } else if (image_.itemTypes[item] > 3) {
            // Items of types above 3 come out as empty files; non-picture items of types 0 to 3
            // are not checked here.
            EXPECT_EQ(size, 0u) << name;
        }
    }
}

TEST_P(SampleImageTest, PicturesComeOutAsDrawn) {
    // Items of every handling the pictures use: pixel runs (373, 59, 196, 242, 656 and 658 with
    // paletteB), LZ (378, 408, 12) and stored (51, 45).
    struct Case {
        const char* bmp;
        std::uint32_t item;
    };
    const Case cases[] = {
        {"Creatures/00.0.bmp", 373},   {"Creatures/01.1.bmp", 378},
        {"Creatures/09.3.bmp", 408},   {"Wall_Ornates/05.1.bmp", 59},
        {"Wall_Ornates/01.1.bmp", 51}, {"Floor_Ornates/03.2.0.bmp", 196},
        {"Misc/242.bmp", 242},         {"Misc/045.bmp", 45},
        {"Misc/012.bmp", 12},          {"Misc/656.bmp", 656},
        {"Misc/658.bmp", 658},
    };
    for (const Case& c : cases) ExpectDrawn(c.bmp, c.item);
}

TEST_P(SampleImageTest, SoundsComeBackCloseToWhatWasSynthesized) {
    const std::vector<std::uint8_t> wav = test::ReadFile(Out("Snd/583.wav"));
    const sample::SynthesizedSound sound = sample::SynthesizeSound(0);
    ASSERT_GE(wav.size(), kWaveHeaderSize);
    EXPECT_EQ(Le32(wav, kWaveRateAt), static_cast<std::uint32_t>(sound.sampleRate));
    // One silent block more than the samples need, rounded up to whole blocks.
    EXPECT_EQ(Le32(wav, kWaveSampleCountAt),
              static_cast<std::uint32_t>((sound.samples.size() + 15) / 16 * 16 + 16));
    double squares = 0.0;
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        const std::size_t at = kWaveHeaderSize + 2 * i;
        // The two bytes are read little-endian, and the cast to int16_t restores the sign.
        const auto decoded = static_cast<std::int16_t>(wav[at] | (wav[at + 1] << 8));
        const double error = decoded - sound.samples[i];
        squares += error * error;
    }
    // The root-mean-square error over the synthesized samples must stay under 300.
    EXPECT_LT(std::sqrt(squares / static_cast<double>(sound.samples.size())), 300.0);
}

// The lambda names the instances by the case, giving the suffixes Jp and Us.
INSTANTIATE_TEST_SUITE_P(Sample, SampleImageTest, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<GameCase>& row) {
                             return row.param.name;
                         });

TEST(SampleImage, IsTheSameOnEveryRunAndFromTheCommand) {
    const std::vector<std::uint8_t> first = sample::BuildSampleImage(sample::Game::Us).bytes;
    // Two builds in the same process must give equal bytes.
    EXPECT_EQ(sample::BuildSampleImage(sample::Game::Us).bytes, first);

    test::TempDir dir;
    // QUILLMERE_SAMPLE is the sample command's path. Its output is discarded, and a zero status
    // from std::system means it succeeded.
    const std::string command =
        std::string(QUILLMERE_SAMPLE) + " --game us " + (dir / "us.smc") + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::ReadFile(dir / "us.smc"), first);
    // The headerless form is the same bytes without the first 512.
    const std::string headerless = std::string(QUILLMERE_SAMPLE) + " --game us --headerless " +
                                   (dir / "us.sfc") + " >/dev/null";
    ASSERT_EQ(std::system(headerless.c_str()), 0);
    EXPECT_EQ(test::ReadFile(dir / "us.sfc"),
              std::vector<std::uint8_t>(first.begin() + 512, first.end()));
    // The versions differ only where their tables lie (and in the cartridge header).
    EXPECT_NE(sample::BuildSampleImage(sample::Game::Jp).bytes, first);
}

TEST(SampleImage, CommandRefusesAnUnwritablePath) {
    test::TempDir dir;
    const std::string command =
        std::string(QUILLMERE_SAMPLE) + " --game jp " + (dir / "missing/x.smc") + " 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(test::FileExists(dir / "missing/x.smc"));
}

}  // namespace
