/*
 * Turns an item's raw file back into the stored bytes of its type, and proves each result by
 * decoding it again. EncodeItem picks the encoder from the type code: stored types are copied,
 * pixel runs and LZ go to the packers, and then the header bytes the decoder never reads are
 * copied from the original stored item. Errors the packers throw become PackError. DecodeItemBytes
 * runs the extraction's decoders into a zeroed buffer of kItemBufferSize of its own, and
 * EncodeItem refuses any encoding that does not decode to the raw bytes.
 */
#include "rebuild/item_encoding.h"

#include "rebuild/extraction_record.h"
#include "rebuild/pack_error.h"

#include "archive/byte_stream.h"
#include "archive/decompress.h"
#include "pack/lz_packer.h"
#include "pack/pixel_run_packer.h"

#include <algorithm>
#include <stdexcept>

namespace rebuild {

namespace {

// Header bytes of the packed types: pixel runs give width, -, height, -; LZ gives -, -, length
// (big-endian). The ones marked - are not read.
constexpr std::size_t kPackedHeaderSize = 4;
// Offsets into the stored header copied from the original item, so that unread bytes are kept as
// they were.
constexpr std::size_t kPixelRunUnused[] = {1, 3};
constexpr std::size_t kLzUnused[] = {0, 1};

// Reads stored bytes it does not own, one at a time, like the image's stream.
class SpanSource final : public ByteSource {
public:
    explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    // -1 past the end stands for the end of input; next_ stops moving once the bytes run out.
    std::int32_t Get() override { return next_ < bytes_.size() ? bytes_[next_++] : -1; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
};

std::string Number(std::size_t value) { return std::to_string(value); }

std::vector<std::uint8_t> EncodePixelRuns(std::span<const std::uint8_t> original,
                                          std::span<const std::uint8_t> raw) {
    if (original.size() < kPackedHeaderSize)
        throw PackError("the original item is too short to tell its width and height");
    // Width and height are one byte each, so each is at most 255.
    const int width = original[0];
    const int height = original[2];
    // With 3 x 3 the count is 9, the raw file must hold 9 / 2 = 4 bytes, and pixel 8 (its byte 4
    // is past the end) repeats pixel 7.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The decoder keeps whole bytes only: an odd count drops its last pixel from the raw file.
    if (raw.size() != count / 2)
        throw PackError("holds " + Number(raw.size()) + " bytes; pixel runs of " + Number(width) +
                        " x " + Number(height) + " hold exactly " + Number(count / 2));
    std::vector<std::uint8_t> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The pixel an odd count drops is not in the raw bytes: repeating the one before it
        // costs the least.
        if (i / 2 >= raw.size()) {
            pixels[i] = i > 0 ? pixels[i - 1] : 0;
            continue;
        }
        // Even pixels come from the high nibble, odd ones from the low, as the extraction unpacks
        // them.
        pixels[i] = static_cast<std::uint8_t>(i % 2 == 0 ? raw[i / 2] >> 4 : raw[i / 2] & 0x0F);
    }
    std::vector<std::uint8_t> stored = pack::PackPixelRuns(pixels, width, height);
    for (const std::size_t at : kPixelRunUnused) stored[at] = original[at];
    return stored;
}

std::vector<std::uint8_t> EncodeLz(std::span<const std::uint8_t> original,
                                   std::span<const std::uint8_t> raw) {
    if (raw.size() > pack::kLzMaxLength)
        throw PackError("holds " + Number(raw.size()) + " bytes; an LZ item holds at most " +
                        Number(pack::kLzMaxLength));
    std::vector<std::uint8_t> stored = pack::PackLz(raw);
    // An original shorter than two bytes leaves the packer's own bytes in those places.
    for (const std::size_t at : kLzUnused)
        if (at < original.size()) stored[at] = original[at];
    return stored;
}

}  // namespace

std::string ItemTypeName(std::uint32_t type) {
    if (IsType(type, ItemType::Stored) || IsType(type, ItemType::StoredToo)) return "stored";
    if (IsType(type, ItemType::PixelRuns)) return "pixel runs";
    if (IsType(type, ItemType::Lz)) return "LZ";
    return "type " + std::to_string(type);
}

std::vector<std::uint8_t> DecodeItemBytes(std::uint32_t type,
                                          std::span<const std::uint8_t> stored) {
    if (IsType(type, ItemType::Stored) || IsType(type, ItemType::StoredToo))
        return {stored.begin(), stored.end()};
    // A fresh zeroed buffer at each call, so an LZ copy of distance 0 reads zeros, as in
    // RecordExtraction's zeroed run; the output position gives the decoded length.
    std::vector<std::uint8_t> buffer(kItemBufferSize, 0);
    MemoryByteStream output(buffer.data(), kItemBufferSize);
    SpanSource input(stored);
    if (IsType(type, ItemType::PixelRuns)) DecodePixelRle(input, output);
    if (IsType(type, ItemType::Lz)) DecodeLz(input, output);
    buffer.resize(static_cast<std::size_t>(output.position));
    return buffer;
}

std::vector<std::uint8_t> EncodeItem(std::uint32_t type, std::span<const std::uint8_t> original,
                                     std::span<const std::uint8_t> raw) {
    std::vector<std::uint8_t> stored;
    try {
        if (IsType(type, ItemType::Stored) || IsType(type, ItemType::StoredToo))
            stored.assign(raw.begin(), raw.end());
        else if (IsType(type, ItemType::PixelRuns))
            stored = EncodePixelRuns(original, raw);
        else if (IsType(type, ItemType::Lz))
            stored = EncodeLz(original, raw);
        else
            throw PackError("is of a type the extraction does not read, so it cannot be packed");
    } catch (const std::invalid_argument& error) {
        // The packer's own message is kept so the reason reaches the user.
        throw PackError(std::string("cannot be packed: ") + error.what());
    } catch (const std::length_error& error) {
        throw PackError(std::string("cannot be packed: ") + error.what());
    }
    const std::vector<std::uint8_t> decoded = DecodeItemBytes(type, stored);
    // The four-iterator std::equal compares the lengths too, so a decoding that is shorter or
    // longer is refused.
    if (!std::equal(decoded.begin(), decoded.end(), raw.begin(), raw.end()))
        throw PackError("the " + ItemTypeName(type) +
                        " encoder gave bytes that do not decode to the item (a fault of this "
                        "program; nothing was written)");
    return stored;
}

}  // namespace rebuild
