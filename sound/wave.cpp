#include "sound/wave.h"

#include "archive/byte_stream.h"
#include "base/little_endian.h"
#include "sound/brr.h"

#include <algorithm>

namespace {

// The sample rate is 5 * P + 11000 Hz for the item's rate value P.
constexpr std::uint32_t kRateBase = 11000;
constexpr std::uint32_t kRateStep = 5;

void PutTag(std::uint8_t* at, const char (&tag)[5]) { std::copy(tag, tag + 4, at); }

void BuildWaveHeader(std::uint8_t (&header)[kWaveHeaderSize], std::uint32_t blocks,
                     std::uint32_t rate) {
    const std::uint32_t samples = kSamplesPerBlock * blocks;
    const std::uint32_t dataSize = 2 * samples;
    PutTag(header + 0, "RIFF");
    PutLe32(header + 4, dataSize + kWaveHeaderSize - 8);
    PutTag(header + 8, "WAVE");
    PutTag(header + 12, "fmt ");
    PutLe32(header + 16, 18);  // the format block carries its extra-size field
    PutLe16(header + 20, 1);   // PCM
    PutLe16(header + 22, 1);   // mono
    PutLe32(header + 24, rate);
    PutLe32(header + 28, 2 * rate);
    PutLe16(header + 32, 2);   // bytes per sample frame
    PutLe16(header + 34, 16);  // bits per sample
    PutLe16(header + 36, 0);   // no extra format bytes
    PutTag(header + 38, "fact");
    PutLe32(header + 42, 4);
    PutLe32(header + 46, samples);
    PutTag(header + 50, "data");
    PutLe32(header + 54, dataSize);
}

}  // namespace

bool WriteWaveFile(ByteSource& source, ByteSink& sink, WaveShape* shape) {
    std::int32_t h[kSoundHeaderSize];
    for (std::int32_t& byte : h)
        if ((byte = source.Get()) < 0) return false;

    const std::uint32_t length = static_cast<std::uint32_t>(h[0] + 256 * h[1]);
    // Below the header size the unsigned count would wrap to some 477 million blocks and promise
    // a file far larger than the item; such an item holds no sound.
    if (length < kSoundHeaderSize) return false;
    const std::uint32_t blocks = (length - kSoundHeaderSize) / kBrrBlockSize;
    const std::uint32_t rate =
        kRateStep * static_cast<std::uint32_t>(256 * h[7] + h[8]) + kRateBase;

    if (shape) *shape = WaveShape{rate, kSamplesPerBlock * blocks, 0};

    std::uint8_t header[kWaveHeaderSize];
    BuildWaveHeader(header, blocks, rate);
    for (std::uint8_t byte : header)
        if (!sink.Put(byte)) return false;

    BrrHistory history;
    for (std::uint32_t block = 1; block <= blocks; ++block) {
        std::int32_t d[kBrrBlockSize];
        for (std::int32_t& byte : d)
            if ((byte = source.Get()) < 0) return false;

        const std::int32_t shift = d[0] >> 4;
        const std::int32_t filter = (d[0] >> 2) & 3;
        // The last block is read but written as silence; being the last, its history feeds no
        // sample that is heard.
        const bool silent = block == blocks;

        for (std::uint32_t k = 0; k < kSamplesPerBlock; ++k) {
            const std::int32_t packed = d[1 + k / 2];
            std::int32_t code = k % 2 == 0 ? packed >> 4 : packed & 0x0F;
            if (code >= 8) code -= 16;

            // The file keeps the low 16 bits of 2 * s, so clamped values beyond +-16383 wrap;
            // the history keeps the whole doubled value.
            const std::int32_t decoded = DecodeBrrSample(code, shift, filter, history);
            const std::int32_t out = silent ? 0 : decoded;
            if (!sink.Put(out & 0xFF) || !sink.Put((out >> 8) & 0xFF)) return false;
        }
        if (shape) shape->framesWritten += kSamplesPerBlock;
    }
    return true;
}
