// The packers on arbitrary data, each stream decoded again by the extraction's own decoder.
#include "archive/byte_stream.h"
#include "archive/decompress.h"
#include "fuzz/fuzz_input.h"
#include "pack/lz_packer.h"
#include "pack/pixel_run_packer.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Packer { Lz, PixelRuns, PixelRunItem };

// The decoder's output from a buffer filled with what earlier items left, and how much of the
// stream it read; the stream is an exactly sized heap copy, so reading past it is caught.
struct Decoded {
    Bytes bytes;
    std::size_t consumed;
};

Decoded Decode(void (*decoder)(ByteSource&, MemoryByteStream&), const Bytes& stream,
               std::uint8_t fill) {
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[stream.size()]);
    if (!stream.empty()) std::memcpy(copy.get(), stream.data(), stream.size());
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kItemBufferSize]);
    std::memset(buffer.get(), fill, kItemBufferSize);
    MemoryByteStream input(copy.get(), static_cast<std::int32_t>(stream.size()));
    MemoryByteStream output(buffer.get(), kItemBufferSize);
    decoder(input, output);
    return {Bytes(buffer.get(), buffer.get() + output.position),
            static_cast<std::size_t>(input.position)};
}

void RequireRoundTrip(const Decoded& decoded, const Bytes& expected, const Bytes& stream) {
    fuzz::Require(decoded.bytes == expected, "decodes to the packer's input");
    fuzz::Require(decoded.consumed == stream.size(), "the decoder reads the whole stream");
}

Bytes PairsOf(const Bytes& pixels) {
    Bytes bytes;
    for (std::size_t k = 0; 2 * k + 1 < pixels.size(); ++k)
        bytes.push_back(static_cast<std::uint8_t>(pixels[2 * k] << 4 | pixels[2 * k + 1]));
    return bytes;
}

}  // namespace

// Input: a byte choosing the packer, a byte filling the item buffer, then for LZ the bytes; for
// pixel runs a width and the pixels (low nibbles, as many whole rows as fit in 255); for a raw
// item a width, a height and the item's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const auto packer = static_cast<Packer>(input.Byte() % 3);
    const std::uint8_t fill = input.Byte();
    switch (packer) {
    case Packer::Lz: {
        const Bytes bytes(input.Rest(),
                          input.Rest() + std::min(input.RestSize(), pack::kLzMaxLength));
        const Bytes stream = pack::PackLz(bytes);
        RequireRoundTrip(Decode(DecodeLz, stream, fill), bytes, stream);
        // Never more than literal runs alone would take.
        fuzz::Require(stream.size() <= 4 + bytes.size() + (bytes.size() + 126) / 127,
                      "no longer than literal runs");
        break;
    }
    case Packer::PixelRuns: {
        const int width = input.Byte();
        const int rows = width == 0 ? 0 : static_cast<int>(input.RestSize()) / width;
        const int height = std::min(rows, pack::kPixelRunMaxSide);
        Bytes pixels(input.Rest(), input.Rest() + width * height);
        for (std::uint8_t& p : pixels) p &= 0x0F;
        const Bytes stream = pack::PackPixelRuns(pixels, width, height);
        RequireRoundTrip(Decode(DecodePixelRle, stream, fill), PairsOf(pixels), stream);
        break;
    }
    case Packer::PixelRunItem: {
        const int width = input.Byte();
        const int height = input.Byte();
        const Bytes bytes(input.Rest(), input.Rest() + input.RestSize());
        const std::size_t total = static_cast<std::size_t>(width * height);
        try {
            const Bytes stream = pack::PackPixelRunItem(bytes, width, height);
            RequireRoundTrip(Decode(DecodePixelRle, stream, fill), bytes, stream);
        } catch (const std::invalid_argument&) {
            // Exactly the picture's bytes can always be packed.
            fuzz::Require(bytes.size() != total / 2, "the picture's own bytes are packed");
        }
        break;
    }
    }
    return 0;
}
