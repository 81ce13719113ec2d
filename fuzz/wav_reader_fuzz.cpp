// Hostile bytes as an edited WAV file: read by libsndfile, mixed down, resampled and rebuilt into
// a sound item. A refusal must be a SoundError; anything accepted must make an item that the
// extraction decodes at the stated rate.
#include "pack/brr_encoder.h"
#include "pack/sound_item.h"
#include "sound_reader/wav_reader.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// The item the WAV replaces: a short sound at 16,000 Hz.
const std::vector<std::uint8_t>& Original() {
    static const std::vector<std::uint8_t> item =
        pack::MakeSoundItem(std::vector<std::int16_t>(100, 500), pack::RateValueFor(16000));
    return item;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A narrower search than the default: the target is after the reader, and the encoder checks
    // itself against the extraction's decoder either way.
    pack::BrrSearchOptions options;
    options.blockBeam = 2;
    options.sampleBeam = 2;
    sound_reader::RebuiltSound rebuilt;
    try {
        rebuilt = sound_reader::RebuildSoundFromWav(Original(), std::span(data, size), options);
    } catch (const sound_reader::SoundError&) {
        return 0;
    }
    const sound_reader::WavSound& wav = rebuilt.wav;
    Require(!wav.samples.empty() && wav.samples.size() <= pack::kMostSoundSamples);
    Require(pack::ExactRateValue(wav.itemRate).has_value());
    Require(wav.channels == 1 || wav.channels == 2);
    const auto decoded = pack::DecodeSoundItem(rebuilt.sound.item);
    Require(decoded && decoded->rate == wav.itemRate);
    Require(decoded->samples.size() >= wav.samples.size());
    return 0;
}
