/*
 * Turns edited 16-bit samples back into a sound item, and decodes items the way the extraction
 * does. DecodeSoundItem runs the extraction's own WAV converter over an item and reads the samples
 * back out of the WAV it writes. RebuildSoundItem first tries to keep the original item whole.
 * Failing that, it encodes the samples with EncodeBrrSearch, using the original's blocks as a
 * reference when the rate matches. It then writes the header and flag bits and checks the new item
 * with DecodeSoundItem before returning it.
 */
#include "pack/sound_item.h"

#include "archive/byte_stream.h"
#include "base/grouped_number.h"
#include "sound/wave.h"

#include <algorithm>
#include <string>

namespace pack {

namespace {

constexpr std::uint8_t kFlagBits = 0x03;
constexpr std::uint8_t kEndFlag = 0x01;
// Each block is 9 bytes and decodes to 16 samples.
constexpr std::size_t kBlockBytes = kBrrSearchBlockBytes;
constexpr std::size_t kBlockSamples = kBrrSearchBlockSamples;

// The whole blocks the original holds, as far as its length field and its bytes both reach.
std::size_t OriginalBlocks(std::span<const std::uint8_t> original) {
    // Clamping to the bytes present keeps the block count from reaching past the item's end. For
    // example, a field of 83 with 83 bytes present gives (83 - 11) / 9 = 8 blocks. Callers must
    // pass at least the 2 length bytes.
    const std::size_t length =
        std::min<std::size_t>(original[0] + 256u * original[1], original.size());
    return length < kSoundItemHeaderBytes ? 0 : (length - kSoundItemHeaderBytes) / kBlockBytes;
}

// Extracted WAVs end on the item's silent last block: 16 silent samples after whole blocks.
bool EndsOnSilentBlock(std::span<const std::int16_t> samples) {
    // The size checks come first, so the end() - 16 iterator is only formed when at least 16
    // samples exist.
    return samples.size() % kBlockSamples == 0 && samples.size() >= kBlockSamples &&
           std::all_of(samples.end() - kBlockSamples, samples.end(),
                       [](std::int16_t s) { return s == 0; });
}

}  // namespace

std::string TooLongText(std::size_t samples, std::int64_t rate) {
    return "too long: " + GroupedThousands(samples) + " samples at " +
           GroupedThousands(static_cast<std::size_t>(rate)) + " Hz; a sound item holds at most " +
           GroupedThousands(kMostSoundSamples) + " (" +
           GroupedThousands(kMostSoundSamples - kBlockSamples) + " unless the last 16 are silent)";
}

std::optional<std::uint16_t> ExactRateValue(std::int64_t rate) {
    // P must fit 16 bits. For example, 22050 Hz passes because (22050 - 11000) / 5 = 2210 with no
    // remainder.
    if (rate < kSoundRateBase || rate > kHighestSoundRate) return std::nullopt;
    if ((rate - kSoundRateBase) % kSoundRateStep != 0) return std::nullopt;
    return static_cast<std::uint16_t>((rate - kSoundRateBase) / kSoundRateStep);
}

std::int64_t NearestSoundRate(std::int64_t rate) {
    // Clamping first keeps the step count between 0 and 0xFFFF. For example, 22053 gives (11053 +
    // 2) / 5 = 2211, which is 22055 Hz.
    const std::int64_t clamped = std::clamp(rate, kSoundRateBase, kHighestSoundRate);
    // Remainders 1 and 2 round down, 3 and 4 up: no rate lies halfway.
    const std::int64_t steps = (clamped - kSoundRateBase + kSoundRateStep / 2) / kSoundRateStep;
    return kSoundRateBase + kSoundRateStep * steps;
}

std::optional<DecodedSoundItem> DecodeSoundItem(std::span<const std::uint8_t> item) {
    if (item.size() < kSoundItemHeaderBytes) return std::nullopt;
    // Unlike OriginalBlocks, this length is not clamped to the item's size. The WAV buffer is
    // sized for exactly this many whole blocks, at 2 bytes a sample after the header.
    const std::size_t length = item[0] + 256u * item[1];
    const std::size_t blocks =
        length < kSoundItemHeaderBytes ? 0 : (length - kSoundItemHeaderBytes) / kBlockBytes;
    std::vector<std::uint8_t> source(item.begin(), item.end());
    std::vector<std::uint8_t> wave(kWaveHeaderSize + 2 * kBlockSamples * blocks);
    MemoryByteStream input(source.data(), static_cast<std::int32_t>(source.size()));
    MemoryByteStream output(wave.data(), static_cast<std::int32_t>(wave.size()));
    WaveShape shape;
    if (!WriteWaveFile(input, output, &shape)) return std::nullopt;

    DecodedSoundItem decoded{shape.rate, std::vector<std::int16_t>(kBlockSamples * blocks)};
    for (std::size_t i = 0; i < decoded.samples.size(); ++i) {
        const std::size_t at = kWaveHeaderSize + 2 * i;
        // Samples are read little-endian from just past the WAV header. For example, bytes 0x34
        // and 0x12 give 0x1234.
        decoded.samples[i] = static_cast<std::int16_t>(wave[at] | (wave[at + 1] << 8));
    }
    return decoded;
}

RebuiltSoundItem RebuildSoundItem(std::span<const std::uint8_t> originalItem,
                                  std::span<const std::int16_t> samples, std::int64_t rate,
                                  const BrrSearchOptions& options) {
    if (originalItem.size() < kSoundItemHeaderBytes)
        throw SoundItemError("the original sound item has no header");
    if (samples.empty()) throw SoundItemError("the sound has no samples");
    const std::optional<std::uint16_t> rateValue = ExactRateValue(rate);
    if (!rateValue)
        throw SoundItemError("a sound item cannot state the rate " + std::to_string(rate) + " Hz");

    RebuiltSoundItem rebuilt;
    const std::optional<DecodedSoundItem> original = DecodeSoundItem(originalItem);
    // The four-iterator std::equal also requires equal counts, so a trimmed or extended sound is
    // never taken as unchanged.
    if (original && original->rate == rate &&
        std::equal(samples.begin(), samples.end(), original->samples.begin(),
                   original->samples.end())) {
        rebuilt.item.assign(originalItem.begin(), originalItem.end());
        rebuilt.blocks = original->samples.size() / kBlockSamples;
        rebuilt.snrDb = SnrDb(samples, original->samples);
        rebuilt.unchanged = true;
        return rebuilt;
    }

    // A sound that already ends on 16 silent samples drops them, because the item's silent last
    // block supplies them again. For example, 160 such samples encode 144, giving 9 + 1 = 10
    // blocks and 160 samples back.
    rebuilt.padded = !EndsOnSilentBlock(samples);
    const std::span<const std::int16_t> heard =
        rebuilt.padded ? samples : samples.first(samples.size() - kBlockSamples);
    // The count rounds up to whole blocks, plus the silent last one. For example, 100 samples give
    // 7 + 1 = 8 blocks, a length of 83.
    rebuilt.blocks = (heard.size() + kBlockSamples - 1) / kBlockSamples + 1;
    if (rebuilt.blocks > kMostSoundBlocks) throw SoundItemError(TooLongText(samples.size(), rate));

    // The original's blocks guide the search only where they stand for the same moments.
    const std::size_t originalBlocks = OriginalBlocks(originalItem);
    BrrSearchOptions search = options;
    search.reference = {};
    if (original && original->rate == rate && originalBlocks > 1)
        search.reference =
            originalItem.subspan(kSoundItemHeaderBytes, (originalBlocks - 1) * kBlockBytes);
    const BrrEncoding encoding = EncodeBrrSearch(heard, search);

    const std::uint8_t firstFlags =
        originalBlocks > 0 ? originalItem[kSoundItemHeaderBytes] & kFlagBits : 0;
    const std::uint8_t lastFlags =
        originalBlocks > 0
            ? originalItem[kSoundItemHeaderBytes + (originalBlocks - 1) * kBlockBytes] & kFlagBits
            : kEndFlag;
    const std::size_t length = kSoundItemHeaderBytes + kBlockBytes * rebuilt.blocks;
    std::vector<std::uint8_t>& item = rebuilt.item;
    item.assign(originalItem.begin(), originalItem.begin() + kSoundItemHeaderBytes);
    item[0] = static_cast<std::uint8_t>(length & 0xFF);
    item[1] = static_cast<std::uint8_t>(length >> 8);
    // P is stored big-endian. For example, 2210 = 0x08A2 gives bytes 0x08 and 0xA2.
    item[7] = static_cast<std::uint8_t>(*rateValue >> 8);
    item[8] = static_cast<std::uint8_t>(*rateValue & 0xFF);
    for (const BrrBlock& block : encoding.blocks) {
        const auto bytes = block.Bytes(firstFlags);
        item.insert(item.end(), bytes.begin(), bytes.end());
    }
    const auto silent = BrrBlock{}.Bytes(lastFlags);
    item.insert(item.end(), silent.begin(), silent.end());
    rebuilt.changedBlocks = encoding.changedBlocks;

    // What the extraction makes of the item must be what the search expected: its blocks, then
    // the silent last block.
    const std::optional<DecodedSoundItem> check = DecodeSoundItem(item);
    std::vector<std::int16_t> expected = encoding.decoded;
    // Zeros fill the rest of the expected samples out to every block, the silent last block
    // included. That is what the extraction writes for them.
    expected.resize(kBlockSamples * rebuilt.blocks, 0);
    // The size check catches an encoding whose block count differs from blocks - 1.
    if (item.size() != length || !check || check->rate != rate || check->samples != expected)
        throw std::logic_error("sound item: the extraction decodes the new item differently");
    rebuilt.snrDb = SnrDb(samples, check->samples);
    return rebuilt;
}

}  // namespace pack
