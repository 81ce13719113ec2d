/*
 * Turns a WAV, given as bytes or read from a file, into the samples a sound item is rebuilt from.
 * libsndfile reads it from memory through the virtual-file callbacks below, and the checks refuse
 * what a sound item cannot take. The audio becomes mono 16-bit samples at pack::NearestSoundRate
 * of the file's rate, resampled with libsamplerate when WavSound::Resampled says so. Rebuild
 * passes those samples to pack::RebuildSoundItem, and DescribeSound condenses the result into
 * report text; the messages made here read as continuations after a file name.
 */
#include "sound_reader/wav_reader.h"

#include "base/grouped_number.h"
#include "platform/file.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

namespace sound_reader {

namespace {

// Larger than any WAV a sound item can come from (the longest item holds 10.6 s at 11,000 Hz),
// by far; a file beyond it is refused before it is read into memory.
constexpr std::int64_t kLargestFile = std::int64_t{1} << 30;
// libsndfile hands out samples as doubles in -1..1, an n-bit PCM value divided by 2^(n-1); so
// 16-bit samples come back exactly when multiplied by 2^15.
constexpr double kFullScale = 32768.0;
// Eight times full scale, the bound finite samples are clamped to before mixing and resampling.
constexpr double kFarBeyondFullScale = 8.0;

// The WAV's bytes in memory, as libsndfile's virtual file.
struct MemoryFile {
    // Viewed, not owned: ReadWav declares the MemoryFile before the SNDFILE, so the file is closed
    // before the view goes.
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t GetLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    const sf_count_t size = GetLength(user);
    const sf_count_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? size : 0;
    // Only positions 0 to size are reachable: at position 40 of 100 bytes, SEEK_CUR accepts
    // offsets -40 to 60 and refuses others with -1.
    if (offset < -base || offset > size - base) return -1;
    file.position = base + offset;
    return file.position;
}

sf_count_t Read(void* target, sf_count_t count, void* user) {
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    // Copies at most count bytes and none at or past the end, returning how many were copied.
    const sf_count_t available = std::clamp<sf_count_t>(GetLength(user) - file.position, 0, count);
    if (available > 0)
        std::memcpy(target, file.bytes.data() + file.position, static_cast<std::size_t>(available));
    file.position += available;
    return available;
}

// Writes are refused; the file is opened for reading only.
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Lets SndFile close the SNDFILE on every exit, including the throws in ReadWav.
struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

struct Encoding {
    int subtype;
    int bytesPerSample;
    const char* name;
};
// Only these subtypes are accepted; bytesPerSample sizes a frame of the data chunk, and the name
// goes into the report.
constexpr Encoding kEncodings[] = {
    {SF_FORMAT_PCM_U8, 1, "8-bit PCM"},    {SF_FORMAT_PCM_S8, 1, "8-bit PCM"},
    {SF_FORMAT_PCM_16, 2, "16-bit PCM"},   {SF_FORMAT_PCM_24, 3, "24-bit PCM"},
    {SF_FORMAT_PCM_32, 4, "32-bit PCM"},   {SF_FORMAT_FLOAT, 4, "32-bit float"},
    {SF_FORMAT_DOUBLE, 8, "64-bit float"},
};

// Sample frames the header's data chunk announces, when libsndfile tells its size. libsndfile
// itself quietly reads only what the file holds; here a shortfall is the file's fault.
std::int64_t AnnouncedFrames(SNDFILE* file, std::int64_t frameBytes, std::int64_t held) {
    SF_CHUNK_INFO chunk{};
    std::memcpy(chunk.id, "data", 4);
    chunk.id_size = 4;
    SF_CHUNK_ITERATOR* data = sf_get_chunk_iterator(file, &chunk);
    // Without data chunk info the held count is returned, so no shortfall is reported.
    if (!data || sf_get_chunk_size(data, &chunk) != SF_ERR_NO_ERROR) return held;
    // For 16-bit stereo a frame takes 4 bytes, so a data chunk of 4,000 bytes announces 1,000
    // frames.
    return static_cast<std::int64_t>(chunk.datalen) / frameBytes;
}

// One channel: the mean of the channels of each frame.
std::vector<double> MixDown(const std::vector<double>& frames, int channels) {
    // frames holds channels values per frame, interleaved; taking the mean keeps stereo at the
    // same scale.
    std::vector<double> mono(frames.size() / static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        double sum = 0.0;
        for (int c = 0; c < channels; ++c)
            sum += frames[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        mono[i] = sum / channels;
    }
    return mono;
}

// libsamplerate's best sinc converter, from one rate to another.
std::vector<double> Resample(const std::vector<double>& input, std::int64_t from, std::int64_t to) {
    const double ratio = static_cast<double>(to) / static_cast<double>(from);
    std::vector<float> in(input.begin(), input.end());
    // 16 frames of room above the exact length: 1,000 frames from 22,050 to 11,025 Hz give a ratio
    // of 0.5 and a buffer of 516.
    std::vector<float> out(
        static_cast<std::size_t>(std::ceil(static_cast<double>(in.size()) * ratio)) + 16);
    SRC_DATA data{};
    data.data_in = in.data();
    data.data_out = out.data();
    data.input_frames = static_cast<long>(in.size());
    data.output_frames = static_cast<long>(out.size());
    data.src_ratio = ratio;
    // Marks the whole input as given, so the converter flushes its tail in this single call.
    data.end_of_input = 1;
    if (const int error = src_simple(&data, SRC_SINC_BEST_QUALITY, 1))
        throw SoundError(std::string("cannot be resampled: ") + src_strerror(error));
    // Only the frames the converter generated are kept.
    return std::vector<double>(out.begin(), out.begin() + data.output_frames_gen);
}

}  // namespace

WavSound ReadWav(std::span<const std::uint8_t> bytes) {
    MemoryFile memory{bytes};
    SF_VIRTUAL_IO io{GetLength, Seek, Read, Write, Tell};
    SF_INFO info{};
    const SndFile file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file) {
        // With no handle, sf_error(nullptr) gives the error of the failed open; an unrecognised
        // format reads as not a WAV.
        if (sf_error(nullptr) == SF_ERR_UNRECOGNISED_FORMAT) throw SoundError("is not a WAV file");
        throw SoundError(std::string("cannot be read as a WAV file: ") + sf_strerror(nullptr));
    }
    const int container = info.format & SF_FORMAT_TYPEMASK;
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX)
        throw SoundError("is not a WAV file");
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const Encoding* encoding =
        std::find_if(std::begin(kEncodings), std::end(kEncodings),
                     [&](const Encoding& e) { return e.subtype == subtype; });
    if (encoding == std::end(kEncodings))
        throw SoundError("uses an encoding other than PCM or float; save it as 16-bit PCM");
    if (info.channels < 1 || info.channels > 2)
        throw SoundError("has " + std::to_string(info.channels) +
                         " channels; save it as mono or stereo");
    if (info.samplerate <= 0) throw SoundError("states no sample rate");
    const std::int64_t itemRate = pack::NearestSoundRate(info.samplerate);
    // The item rate over the file rate must be a ratio libsamplerate accepts, or resampling could
    // not happen.
    if (!src_is_valid_ratio(static_cast<double>(itemRate) / info.samplerate))
        throw SoundError("its rate of " + GroupedThousands(info.samplerate) +
                         " Hz is too far from the rates a sound item can state (11,000 to " +
                         GroupedThousands(pack::kHighestSoundRate) + " Hz) to be resampled");

    WavSound sound;
    sound.fileRate = info.samplerate;
    sound.itemRate = itemRate;
    sound.channels = info.channels;
    sound.encoding = encoding->name;

    const std::int64_t held = info.frames;
    const std::int64_t announced =
        AnnouncedFrames(file.get(), std::int64_t{encoding->bytesPerSample} * info.channels, held);
    // A file whose header promises more frames than it holds is taken as cut short and refused.
    if (announced > held)
        throw SoundError("its header announces " + GroupedThousands(announced) +
                         " sample frames, but the file holds only " + GroupedThousands(held));
    if (held == 0) throw SoundError("holds no samples");
    // Refused before reading: the resampled length decides, but it cannot be far from this.
    const double expected = static_cast<double>(held) * static_cast<double>(sound.itemRate) /
                            static_cast<double>(sound.fileRate);
    if (expected > static_cast<double>(pack::kMostSoundSamples) + 16.0)
        throw SoundError(
            pack::TooLongText(static_cast<std::size_t>(std::llround(expected)), sound.itemRate));

    std::vector<double> frames(static_cast<std::size_t>(held) *
                               static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_double(file.get(), frames.data(), held);
    if (read != held)
        throw SoundError("ends after " + GroupedThousands(read) + " of its " +
                         GroupedThousands(held) + " sample frames");

    // A float file may hold values that are no numbers or infinite; no level can be made of
    // them. Finite values far beyond full scale clip in the end anyway; held at 8 times full
    // scale first, they keep the resampler's sums finite.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!std::isfinite(frames[i]))
            throw SoundError("holds a sample that is not a finite number, in frame " +
                             GroupedThousands(static_cast<std::int64_t>(i) / info.channels));
        frames[i] = std::clamp(frames[i], -kFarBeyondFullScale, kFarBeyondFullScale);
    }
    std::vector<double> mono =
        info.channels == 1 ? std::move(frames) : MixDown(frames, info.channels);
    if (sound.Resampled()) mono = Resample(mono, sound.fileRate, sound.itemRate);
    // The resampler may generate no frame even from a non-empty input.
    if (mono.empty()) throw SoundError("holds no samples");

    sound.samples.resize(mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        // Scaled back to 16 bits: 0.5 gives 16,384, while 1.0 gives 32,768, which is counted as
        // clipped and stored as 32,767.
        const double value = std::round(mono[i] * kFullScale);
        if (value > 32767.0 || value < -32768.0) ++sound.clippedSamples;
        sound.samples[i] = static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
    }
    return sound;
}

WavSound ReadWavFile(const std::string& path) {
    platform::File file;
    if (!file.OpenForReading(path.c_str()))
        throw SoundError(std::string("cannot be opened: ") + std::strerror(file.OpenError()));
    const std::int64_t size = file.Size();
    // The size is checked before reading and the running total again while reading, so a file that
    // grows or misstates its size is still capped.
    if (size > kLargestFile) throw SoundError("is far too large for a sound");
    std::vector<std::uint8_t> bytes;
    try {
        std::uint8_t chunk[platform::File::kBufferSize];
        while (const std::size_t got = file.Read(chunk, sizeof chunk)) {
            bytes.insert(bytes.end(), chunk, chunk + got);
            if (static_cast<std::int64_t>(bytes.size()) > kLargestFile)
                throw SoundError("is far too large for a sound");
        }
    } catch (const platform::FileError& error) {
        throw SoundError(std::string("cannot be read: ") + std::strerror(error.Error()));
    }
    return ReadWav(bytes);
}

namespace {

// Turns the encoder's SoundItemError into a SoundError, so callers catch one error type from every
// function here.
RebuiltSound Rebuild(std::span<const std::uint8_t> originalItem, WavSound wav,
                     const pack::BrrSearchOptions& options) {
    try {
        pack::RebuiltSoundItem sound =
            pack::RebuildSoundItem(originalItem, wav.samples, wav.itemRate, options);
        return RebuiltSound{std::move(wav), std::move(sound)};
    } catch (const pack::SoundItemError& error) {
        throw SoundError(error.what());
    }
}

}  // namespace

RebuiltSound RebuildSoundFromWav(std::span<const std::uint8_t> originalItem,
                                 std::span<const std::uint8_t> wavBytes,
                                 const pack::BrrSearchOptions& options) {
    return Rebuild(originalItem, ReadWav(wavBytes), options);
}

RebuiltSound RebuildSoundFromWavFile(std::span<const std::uint8_t> originalItem,
                                     const std::string& path,
                                     const pack::BrrSearchOptions& options) {
    return Rebuild(originalItem, ReadWavFile(path), options);
}

std::string DescribeSound(const RebuiltSound& sound) {
    const WavSound& wav = sound.wav;
    // Each part is added only when it applies, in this order; a plain mono file at the item's rate
    // gives just its rate and the SNR.
    std::string text = GroupedThousands(wav.fileRate) + " Hz";
    if (wav.Resampled()) text += " resampled to " + GroupedThousands(wav.itemRate) + " Hz";
    if (wav.MixedDown()) text += "; stereo mixed down";
    if (wav.clippedSamples > 0)
        text += "; " + GroupedThousands(wav.clippedSamples) + " samples clipped";
    if (sound.sound.padded) text += "; silence added at the end";
    // A positive infinite SNR means an exact match and is written as such; every other value,
    // finite or not, is printed with one decimal.
    if (std::isinf(sound.sound.snrDb) && sound.sound.snrDb > 0) return text + "; SNR exact";
    char snr[32];
    std::snprintf(snr, sizeof snr, "; SNR %.1f dB", sound.sound.snrDb);
    return text + snr;
}

}  // namespace sound_reader
