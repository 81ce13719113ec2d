// Sounds a user hands back to `pack`: a WAV read with libsndfile, brought to one channel and to a
// rate a sound item can state (resampled with libsamplerate when it is not one), then rebuilt
// into its sound item by pack/sound_item.h. No WAV parsing of our own.
#pragma once

#include "pack/sound_item.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace sound_reader {

// Why a file could not be taken, worded for the user without the file's name (the caller adds it).
class SoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WavSound {
    // Mono 16-bit samples at itemRate.
    std::vector<std::int16_t> samples;
    std::int64_t fileRate = 0;
    // fileRate when a sound item can state it (5 * P + 11000 Hz), else the nearest such rate
    // (11000 Hz for anything below), to which the samples were resampled.
    std::int64_t itemRate = 0;
    int channels = 1;
    std::string encoding;  // "16-bit PCM", "32-bit float", ...
    // Samples beyond the 16-bit range (floats beyond -1..1, or pushed there by resampling), held
    // at its ends.
    std::int64_t clippedSamples = 0;

    bool MixedDown() const { return channels > 1; }
    bool Resampled() const { return itemRate != fileRate; }
};

// Reads a WAV file (8-, 16-, 24- or 32-bit PCM, 32- or 64-bit float; mono or stereo, stereo mixed
// down by the mean of its channels) from its bytes or from a file. Throws SoundError for a file
// that is not a WAV, uses another encoding, has no samples or more than two channels, whose
// header announces more sample data than the file holds, that holds a sample that is not a finite
// number, or that is too long for a sound item.
WavSound ReadWav(std::span<const std::uint8_t> bytes);
WavSound ReadWavFile(const std::string& path);

struct RebuiltSound {
    WavSound wav;
    pack::RebuiltSoundItem sound;
};

// Reads a WAV and rebuilds the sound item it replaces (pack::RebuildSoundItem, with the search's
// default settings unless others are given). originalItem is the item as the archive holds it
// unpacked. Throws SoundError for anything the WAV or the rebuild refuses.
RebuiltSound RebuildSoundFromWav(std::span<const std::uint8_t> originalItem,
                                 std::span<const std::uint8_t> wavBytes,
                                 const pack::BrrSearchOptions& options = {});
RebuiltSound RebuildSoundFromWavFile(std::span<const std::uint8_t> originalItem,
                                     const std::string& path,
                                     const pack::BrrSearchOptions& options = {});

// What a report says of a rebuilt sound, e.g. "8,000 Hz resampled to 11,000 Hz; stereo mixed
// down; SNR 38.4 dB" or "16,000 Hz; SNR exact".
std::string DescribeSound(const RebuiltSound& sound);

}  // namespace sound_reader
