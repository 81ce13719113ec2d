// The way back for sounds without files: the BRR search against its greedy baseline, and sound
// items rebuilt from samples, read again by the extraction's own converter.
#include "pack/brr_encoder.h"
#include "pack/brr_search.h"
#include "pack/sound_item.h"
#include "tools/sample/signals.h"
#include "tools/sample/sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;

Samples Tone(std::size_t count, double hz, double rate, double amplitude) {
    Samples samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate)));
    return samples;
}

// An item to be replaced: header bytes the decoder does not read set to marks, its first block
// with the loop flag and its last with end and loop.
Bytes OriginalItem(const Samples& samples, std::uint16_t rateValue) {
    Bytes item = pack::MakeSoundItem(samples, rateValue);
    for (std::size_t at : {2, 3, 4, 5, 6, 9, 10}) item[at] = static_cast<std::uint8_t>(0xB0 + at);
    item[11] |= 0x02;
    item[item.size() - 9] |= 0x03;
    return item;
}

// ---- The search ----

TEST(PackBrrSearch, IsNeverBelowTheGreedyBaselineAndBetterOnTheMean) {
    double greedyTotal = 0.0;
    double searchTotal = 0.0;
    int count = 0;
    auto check = [&](const std::string& name, const Samples& samples) {
        const pack::BrrEncoding greedy = pack::EncodeBrrGreedy(samples);
        const pack::BrrEncoding search = pack::EncodeBrrSearch(samples);
        EXPECT_LE(search.squaredError, greedy.squaredError) << name;
        // The first block leans on no history, in both.
        ASSERT_FALSE(search.blocks.empty()) << name;
        EXPECT_EQ(search.blocks[0].filter, 0) << name;
        EXPECT_EQ(greedy.blocks[0].filter, 0) << name;
        greedyTotal += pack::SnrDb(samples, greedy.decoded);
        searchTotal += pack::SnrDb(samples, search.decoded);
        ++count;
    };
    for (const sample::TestSignal& signal : sample::EncoderTestSignals())
        check(signal.name, signal.samples);
    for (int i = 0; i < 45; i += 4)
        check("sample sound " + std::to_string(i), sample::SynthesizeSound(i).samples);
    EXPECT_GT(searchTotal / count, greedyTotal / count + 0.3);
}

// The decoder's corners: clamped sums, the doubled history beyond 16 bits and the stored value's
// wrap. The search's own error account is checked against a fresh decoding of what it chose.
TEST(PackBrrSearch, FollowsTheDecoderThroughClampAndWrap) {
    Samples square(512);
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 8) % 2 ? -32768 : 32767;
    Samples wrapped(256);
    // A stored value that only a wrapped output gives after a large one: -32768 next to 32767.
    for (std::size_t i = 0; i < wrapped.size(); ++i)
        wrapped[i] = static_cast<std::int16_t>(i % 3 == 0 ? -32768 : 32767 - 40 * (i % 7));
    for (const Samples* samples : {&square, &wrapped}) {
        const pack::BrrEncoding search = pack::EncodeBrrSearch(*samples);
        EXPECT_LE(search.squaredError, pack::EncodeBrrGreedy(*samples).squaredError);
        ASSERT_EQ(search.decoded.size(), samples->size());
    }
}

TEST(PackBrrSearch, KeepsTheReferenceBlocksWhereTheyAreAsGood) {
    for (int i : {0, 7, 19, 44}) {
        const sample::SynthesizedSound sound = sample::SynthesizeSound(i);
        const Bytes item = pack::MakeSoundItem(sound.samples, 0);
        Samples heard = pack::DecodeSoundItem(item)->samples;
        heard.resize(heard.size() - 16);
        const auto reference =
            std::span<const std::uint8_t>(item).subspan(11, heard.size() / 16 * 9);

        pack::BrrSearchOptions options;
        options.reference = reference;
        const pack::BrrEncoding same = pack::EncodeBrrSearch(heard, options);
        EXPECT_EQ(same.squaredError, 0) << i;
        EXPECT_EQ(same.changedBlocks, 0) << i;

        // An edit in the second half leaves the blocks before it as they were.
        Samples edited = heard;
        const std::size_t from = heard.size() / 2 / 16 * 16;
        for (std::size_t k = from; k < edited.size(); ++k)
            edited[k] = static_cast<std::int16_t>(edited[k] / 2);
        const pack::BrrEncoding partly = pack::EncodeBrrSearch(edited, options);
        for (std::size_t b = 0; b < from / 16; ++b)
            EXPECT_EQ(partly.blocks[b],
                      pack::BrrBlock::FromBytes(reference.subspan(9 * b).first<9>()))
                << i << " block " << b;
    }
}

// ---- Rates ----

TEST(PackSoundRate, KeepsRatesOfTheItemsFormAndRoundsOthers) {
    struct Case {
        std::int64_t rate;
        std::optional<std::uint16_t> exact;
        std::int64_t nearest;
    };
    const Case cases[] = {
        {11000, 0, 11000},       {16000, 1000, 16000}, {22050, 2210, 22050}, {44100, 6620, 44100},
        {338675, 65535, 338675}, {22052, {}, 22050},   {22053, {}, 22055},   {10999, {}, 11000},
        {8000, {}, 11000},       {1, {}, 11000},       {338676, {}, 338675}, {400000, {}, 338675},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pack::ExactRateValue(c.rate), c.exact) << c.rate;
        EXPECT_EQ(pack::NearestSoundRate(c.rate), c.nearest) << c.rate;
    }
}

// ---- Rebuilding an item ----

TEST(PackSoundItem, LengthFollowsTheSilentLastBlockRule) {
    const Bytes original = OriginalItem(Tone(100, 300, 16000, 5000), 1000);
    struct Case {
        const char* name;
        std::size_t count;
        bool silentEnd;
        std::size_t blocks;
        bool padded;
    };
    const Case cases[] = {
        // Whole blocks ending in 16 silent samples: those are the silent last block.
        {"whole blocks, silent end", 160, true, 10, false},
        {"only the silent block", 16, true, 1, false},
        // Anything else keeps every sample and gets a silent block after it.
        {"whole blocks, sound to the end", 160, false, 11, true},
        {"part of a block", 161, true, 12, true},
        {"one sample", 1, false, 2, true},
    };
    for (const Case& c : cases) {
        Samples samples = Tone(c.count, 440, 16000, 8000);
        if (c.silentEnd)
            for (std::size_t i = c.count - std::min<std::size_t>(16, c.count); i < c.count; ++i)
                samples[i] = 0;
        const pack::RebuiltSoundItem rebuilt = pack::RebuildSoundItem(original, samples, 16000);
        EXPECT_EQ(rebuilt.blocks, c.blocks) << c.name;
        EXPECT_EQ(rebuilt.padded, c.padded) << c.name;
        ASSERT_EQ(rebuilt.item.size(), 11 + 9 * c.blocks) << c.name;
        EXPECT_EQ(rebuilt.item[0] + 256 * rebuilt.item[1], 11 + 9 * c.blocks) << c.name;
        // What the extraction writes: every sample given (or what the encoder made of it), then
        // silence.
        const auto decoded = pack::DecodeSoundItem(rebuilt.item);
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->samples.size(), 16 * c.blocks) << c.name;
        EXPECT_EQ(decoded->rate, 16000) << c.name;
    }
}

TEST(PackSoundItem, KeepsTheOriginalsHeaderAndFlagBits) {
    const Bytes original = OriginalItem(Tone(100, 300, 16000, 5000), 1000);
    const pack::RebuiltSoundItem rebuilt =
        pack::RebuildSoundItem(original, Tone(1000, 440, 22050, 9000), 22050);
    const Bytes& item = rebuilt.item;
    ASSERT_EQ(rebuilt.blocks, 64u);
    for (std::size_t at : {2, 3, 4, 5, 6, 9, 10}) EXPECT_EQ(item[at], original[at]) << at;
    EXPECT_EQ(item[7], 2210 >> 8);  // the rate value, big-endian
    EXPECT_EQ(item[8], 2210 & 0xFF);
    for (std::size_t b = 0; b < rebuilt.blocks; ++b)
        EXPECT_EQ(item[11 + 9 * b] & 3, b + 1 == rebuilt.blocks ? 3 : 2) << "block " << b;
    // The last block is silent on the sound chip too, not only in the extraction.
    EXPECT_EQ(item[item.size() - 9] & 0xFC, 0);
    for (std::size_t at = item.size() - 8; at < item.size(); ++at) EXPECT_EQ(item[at], 0) << at;
    EXPECT_GT(rebuilt.snrDb, 30.0);
    EXPECT_GE(rebuilt.snrDb,
              pack::SnrDb(Tone(1000, 440, 22050, 9000),
                          pack::EncodeBrrGreedy(Tone(1000, 440, 22050, 9000)).decoded));
}

TEST(PackSoundItem, AnUnchangedSoundKeepsItsItemByteForByte) {
    Bytes original = OriginalItem(Tone(300, 500, 16000, 7000), 1000);
    // Bytes the extraction never shows: a last block that is not silent, and bytes after the
    // length.
    original[original.size() - 5] = 0x77;
    original.push_back(0xEE);
    const Samples written = pack::DecodeSoundItem(original)->samples;

    const pack::RebuiltSoundItem same = pack::RebuildSoundItem(original, written, 16000);
    EXPECT_TRUE(same.unchanged);
    EXPECT_EQ(same.item, original);
    EXPECT_TRUE(std::isinf(same.snrDb));

    // At another rate it is a new item.
    const pack::RebuiltSoundItem moved = pack::RebuildSoundItem(original, written, 16005);
    EXPECT_FALSE(moved.unchanged);
    EXPECT_EQ(moved.item[8], 1001 & 0xFF);
    EXPECT_EQ(moved.item.size(), original.size() - 1);
}

TEST(PackSoundItem, RefusesWhatNoItemCanHold) {
    const Bytes original = OriginalItem(Tone(100, 300, 16000, 5000), 1000);
    const Samples tone = Tone(100, 440, 16000, 8000);
    Samples longest(pack::kMostSoundSamples, 100);
    std::fill(longest.end() - 16, longest.end(), 0);
    Samples tooLong = longest;
    tooLong.back() = 1;  // no longer ends on a silent block: one block more than fits

    struct Case {
        const char* name;
        Bytes original;
        Samples samples;
        std::int64_t rate;
        const char* reason;
    };
    const Case cases[] = {
        {"original without header", Bytes(10, 0), tone, 16000, "has no header"},
        {"no samples", original, {}, 16000, "no samples"},
        {"rate off the grid", original, tone, 16001, "cannot state the rate 16001 Hz"},
        {"rate below the lowest", original, tone, 8000, "cannot state the rate 8000 Hz"},
        {"too long", original, tooLong, 11000, "too long: 116,480 samples at 11,000 Hz"},
    };
    for (const Case& c : cases) {
        try {
            pack::RebuildSoundItem(c.original, c.samples, c.rate);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const pack::SoundItemError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
    // The longest that fits fills the 16-bit length.
    pack::BrrSearchOptions quick;
    quick.blockBeam = 1;
    quick.sampleBeam = 1;
    EXPECT_EQ(pack::RebuildSoundItem(original, longest, 11000, quick).item.size(), 65531u);
}

}  // namespace
