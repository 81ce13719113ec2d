// Edited WAV files back to sound items: the sample's sounds as extracted, edited tones in every
// accepted encoding and rate, and files that must be refused. The test files are written by
// libsndfile, or by hand where they must be broken.
#include "sound_reader/wav_reader.h"

#include "archive/raw_items.h"
#include "extract/run_extraction.h"
#include "pack/brr_encoder.h"
#include "sound/sounds.h"
#include "tests/support/rom_builder.h"
#include "tests/support/sample_cache.h"
#include "tests/support/sound_files.h"
#include "tools/sample/sample_image.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr double kToneHz = 440.0;

// A tone of `count` frames; the second channel, if any, carries it at -half the level, so that
// the mix is a quarter of the first channel's.
std::vector<double> ToneFrames(int rate, int channels, std::size_t count, double level) {
    std::vector<double> frames;
    for (std::size_t i = 0; i < count; ++i) {
        const double value =
            level * std::sin(2.0 * std::numbers::pi * kToneHz * static_cast<double>(i) / rate);
        frames.push_back(value);
        if (channels == 2) frames.push_back(-value / 2);
    }
    return frames;
}

// A 16-bit mono PCM WAV made by hand, whose data chunk announces `announced` frames and holds
// `held`.
Bytes HandMadeWav(std::uint32_t announced, std::uint32_t held) {
    Bytes bytes(44 + 2 * held);
    auto put = [&](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    auto tag = [&](std::size_t at, const char(&text)[5]) {
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(text[i]);
    };
    tag(0, "RIFF");
    put(4, 36 + 2 * held, 4);
    tag(8, "WAVE");
    tag(12, "fmt ");
    put(16, 16, 4);
    put(20, 1, 2);  // PCM
    put(22, 1, 2);  // mono
    put(24, 16000, 4);
    put(28, 32000, 4);
    put(32, 2, 2);
    put(34, 16, 2);
    tag(36, "data");
    put(40, 2 * announced, 4);
    for (std::uint32_t i = 0; i < held; ++i) put(44 + 2 * i, i * 100, 2);
    return bytes;
}

// The original a WAV replaces: any sound item of the sample kind.
Bytes OriginalItem() {
    std::vector<std::int16_t> samples(480, 1000);
    return pack::MakeSoundItem(samples, pack::RateValueFor(16000));
}

// ---- The sample's sounds, as the extraction wrote them ----

TEST(SoundReaderSample, EverySoundRoundTripsToItsOwnItem) {
    test::TempDir dir;
    const sample::SampleImage& image = test::Sample(sample::Game::Us);
    test::WriteFile(dir / "sample.smc", image.bytes);
    std::filesystem::create_directory(dir / "out");
    ExtractionReport report;
    ASSERT_EQ(RunExtraction((dir / "sample.smc").c_str(), (dir / "out").c_str(), 1, &report),
              kRunCompleted);
    for (std::uint32_t number : SoundItemTable) {
        char raw[16];
        char wave[16];
        std::snprintf(raw, sizeof raw, kRawItemNamePattern, number);
        std::snprintf(wave, sizeof wave, kSoundNamePattern, number);
        const Bytes item = test::ReadFile(dir / ("out/Raw/" + std::string(raw)));
        const sound_reader::RebuiltSound rebuilt =
            sound_reader::RebuildSoundFromWavFile(item, dir / ("out/Snd/" + std::string(wave)));
        EXPECT_EQ(rebuilt.sound.item, item) << wave;
        EXPECT_TRUE(rebuilt.sound.unchanged) << wave;
        EXPECT_FALSE(rebuilt.wav.Resampled()) << wave;
        EXPECT_EQ(sound_reader::DescribeSound(rebuilt).find("SNR exact") != std::string::npos, true)
            << wave;
    }
}

// ---- Edited tones ----

struct EditedTone {
    const char* name;
    int format;
    int fileRate;
    int channels;
    std::int64_t itemRate;
    const char* encoding;
    double tolerance;  // of a sample against the ideal tone, in 16-bit steps
};

class SoundReaderTone : public ::testing::TestWithParam<EditedTone> {};

TEST_P(SoundReaderTone, ComesBackAtTheStatedRate) {
    const EditedTone& c = GetParam();
    test::TempDir dir;
    const std::string path = dir / "edited.wav";
    const std::size_t frames = static_cast<std::size_t>(c.fileRate) / 4;
    const double level = 0.4;
    test::WriteSoundFile(path, c.format, c.fileRate, c.channels,
                         ToneFrames(c.fileRate, c.channels, frames, level));

    const Bytes original = OriginalItem();
    const sound_reader::RebuiltSound rebuilt =
        sound_reader::RebuildSoundFromWavFile(original, path);
    const sound_reader::WavSound& wav = rebuilt.wav;
    EXPECT_EQ(wav.fileRate, c.fileRate);
    EXPECT_EQ(wav.itemRate, c.itemRate);
    EXPECT_EQ(wav.Resampled(), c.fileRate != c.itemRate);
    EXPECT_EQ(wav.MixedDown(), c.channels == 2);
    EXPECT_EQ(wav.encoding, c.encoding);
    EXPECT_EQ(wav.clippedSamples, 0);

    // The same tone at the item's rate: every sample where it belongs, the mix a quarter of the
    // first channel. The resampler's filter needs some samples to settle at either end.
    const double expectedFrames =
        static_cast<double>(frames) * static_cast<double>(c.itemRate) / c.fileRate;
    EXPECT_NEAR(static_cast<double>(wav.samples.size()), expectedFrames, 1.0);
    const double amplitude = 32768.0 * (c.channels == 2 ? level / 4 : level);
    const std::size_t settle = wav.Resampled() ? 64 : 0;
    double worst = 0.0;
    for (std::size_t i = settle; i + settle < wav.samples.size(); ++i) {
        const double ideal =
            amplitude * std::sin(2.0 * std::numbers::pi * kToneHz * static_cast<double>(i) /
                                 static_cast<double>(c.itemRate));
        worst = std::max(worst, std::abs(wav.samples[i] - ideal));
    }
    EXPECT_LE(worst, c.tolerance);

    // The item states the rate, and the extraction's converter gives the tone back at it, no
    // worse than the greedy baseline would.
    const Bytes& item = rebuilt.sound.item;
    const std::int64_t rateValue = (c.itemRate - 11000) / 5;
    EXPECT_EQ(item[7] * 256 + item[8], rateValue);
    const auto decoded = pack::DecodeSoundItem(item);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rate, c.itemRate);
    EXPECT_EQ(decoded->samples.size(), 16 * rebuilt.sound.blocks);
    const double greedy = pack::SnrDb(wav.samples, pack::EncodeBrrGreedy(wav.samples).decoded);
    EXPECT_GE(rebuilt.sound.snrDb, greedy);
    EXPECT_GT(rebuilt.sound.snrDb, 30.0);
    EXPECT_FALSE(rebuilt.sound.unchanged);

    const std::string report = sound_reader::DescribeSound(rebuilt);
    EXPECT_EQ(report.find("resampled to") != std::string::npos, wav.Resampled()) << report;
    EXPECT_EQ(report.find("mixed down") != std::string::npos, wav.MixedDown()) << report;
    EXPECT_NE(report.find(" dB"), std::string::npos) << report;
}

// 16-bit samples come back exactly but for rounding; 8-bit ones carry their own coarse steps
// (and libsndfile writes them at 127/128 of the level it reads them at).
const EditedTone kTones[] = {
    {"OnGrid16Bit", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, 16000, "16-bit PCM", 1.0},
    {"OffGridRoundsDown", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22052, 1, 22050, "16-bit PCM", 8.0},
    {"OffGridRoundsUp", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16013, 1, 16015, "16-bit PCM", 8.0},
    {"BelowTheLowestRate", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 11000, "16-bit PCM", 8.0},
    {"Stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, 22050, "16-bit PCM", 1.0},
    {"Pcm24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 16000, 1, 16000, "24-bit PCM", 1.0},
    {"Float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 16000, 1, 16000, "32-bit float", 1.0},
    {"Pcm8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, 11025, "8-bit PCM", 256.0},
    {"Pcm32Extensible", SF_FORMAT_WAVEX | SF_FORMAT_PCM_32, 32000, 1, 32000, "32-bit PCM", 1.0},
    {"StereoFloatOffGrid", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44101, 2, 44100, "32-bit float", 8.0},
};
INSTANTIATE_TEST_SUITE_P(Edited, SoundReaderTone, ::testing::ValuesIn(kTones),
                         [](const ::testing::TestParamInfo<EditedTone>& row) {
                             return row.param.name;
                         });

TEST(SoundReader, ClipsFloatsBeyondFullScaleAndSaysSo) {
    test::TempDir dir;
    test::WriteSoundFile(dir / "loud.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 16000, 1,
                         {0.5, 1.5, -2.0, 0.25, -0.25});
    const sound_reader::WavSound wav = sound_reader::ReadWavFile(dir / "loud.wav");
    EXPECT_EQ(wav.samples, (std::vector<std::int16_t>{16384, 32767, -32768, 8192, -8192}));
    EXPECT_EQ(wav.clippedSamples, 2);
}

// ---- Files that are refused ----

struct BadWav {
    const char* name;
    const char* reason;
};

TEST(SoundReader, RefusesBadFilesWithOneLine) {
    test::TempDir dir;
    auto write = [&](const char* name, const Bytes& bytes) { test::WriteFile(dir / name, bytes); };
    const std::string text = "these are not the bytes of a sound\n";
    write("text.wav", Bytes(text.begin(), text.end()));
    write("empty.wav", {});
    write("no-samples.wav", HandMadeWav(0, 0));
    write("claims-more.wav", HandMadeWav(200, 100));
    Bytes cut = HandMadeWav(100, 100);
    cut.resize(30);
    write("cut-header.wav", cut);
    test::WriteSoundFile(dir / "three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 3,
                         std::vector<double>(300, 0.1));
    test::WriteSoundFile(dir / "aiff.wav", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 16000, 1,
                         std::vector<double>(100, 0.1));
    test::WriteSoundFile(dir / "ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 16000, 1,
                         std::vector<double>(100, 0.1));
    test::WriteSoundFile(dir / "long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 11000, 1,
                         std::vector<double>(120000, 0.1));
    // Short enough at its own rate, too long once brought up to 11,000 Hz.
    test::WriteSoundFile(dir / "long-after-resampling.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000,
                         1, std::vector<double>(90000, 0.1));
    test::WriteSoundFile(dir / "slow.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 40, 1,
                         std::vector<double>(10, 0.1));
    std::filesystem::create_directory(dir / "folder.wav");

    const BadWav cases[] = {
        {"text.wav", "is not a WAV file"},
        {"empty.wav", "WAV file"},
        {"no-samples.wav", "holds no samples"},
        {"claims-more.wav", "announces 200 sample frames, but the file holds only 100"},
        {"cut-header.wav", "WAV file"},
        {"three.wav", "has 3 channels; save it as mono or stereo"},
        {"aiff.wav", "is not a WAV file"},
        {"ulaw.wav", "encoding other than PCM or float"},
        {"long.wav", "too long: 120,000 samples at 11,000 Hz"},
        {"long-after-resampling.wav", "too long: 123,750 samples at 11,000 Hz"},
        {"slow.wav", "rate of 40 Hz is too far from the rates a sound item can state"},
        {"missing.wav", "cannot be opened"},
        {"folder.wav", "cannot be opened"},
    };
    const Bytes original = OriginalItem();
    for (const BadWav& c : cases) {
        try {
            sound_reader::RebuildSoundFromWavFile(original, dir / c.name);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const sound_reader::SoundError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << c.name << ": " << message;
        }
    }
}

}  // namespace
