/*
 * Reads a PNG or BMP from memory or from a file, choosing the reader by the leading bytes and
 * never by the name. ReadPictureFile loads the whole file under a size cap and passes the bytes to
 * ReadPicture. The shared helpers are used by the readers: CheckDimensions runs before any pixel
 * storage is sized, and TakeIndices needs the palette filled first.
 */
#include "picture_reader/picture_file.h"

#include "picture_reader/readers.h"
#include "platform/file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace picture_reader {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 2> kBmpSignature = {'B', 'M'};

// A file larger than the largest picture the readers take could be in any form.
constexpr std::int64_t kMaxFileBytes = std::int64_t{64} << 20;

// A span shorter than the signature never matches, so a 5-byte file is never taken as PNG.
bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
    return bytes.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin());
}

}  // namespace

namespace detail {

// Each side is capped before the product is formed, so the product is at most 2^40 and cannot
// overflow. For example, 2048 x 2048 equals kMaxPixels and passes, while 2049 x 2048 throws.
void CheckDimensions(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) throw PictureError("the picture has no pixels");
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        throw PictureError("the picture claims " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels, more than the reader takes");
}

// The row-major position is recovered for the message. With width 10, i = 23 is reported as pixel
// (3, 2).
void TakeIndices(std::vector<std::uint8_t> indices, PictureFile& picture) {
    const std::size_t entries = picture.palette.size();
    const std::size_t width = static_cast<std::size_t>(picture.width);
    picture.pixels.resize(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= entries)
            throw PictureError("pixel (" + std::to_string(i % width) + ", " +
                               std::to_string(i / width) + ") has index " +
                               std::to_string(indices[i]) + ", past the file's " +
                               std::to_string(entries) + " palette entries");
        picture.pixels[i] = picture.palette[indices[i]];
    }
    picture.indices = std::move(indices);
}

}  // namespace detail

PictureFile ReadPicture(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) throw PictureError("the file is empty");
    if (StartsWith(bytes, kPngSignature)) return detail::ReadPng(bytes);
    if (StartsWith(bytes, kBmpSignature)) return detail::ReadBmp(bytes);
    // A short file that matches the start of the PNG signature is reported as cut short rather
    // than as a foreign format.
    if (bytes.size() < kPngSignature.size() &&
        std::equal(bytes.begin(), bytes.end(), kPngSignature.begin()))
        throw PictureError("the file is cut short");
    throw PictureError("neither a PNG nor a BMP file");
}

PictureFile ReadPictureFile(const std::string& path) {
    platform::File file;
    if (!file.OpenForReading(path.c_str()))
        throw PictureError(std::string("cannot be read: ") + std::strerror(file.OpenError()));
    const std::int64_t size = file.Size();
    if (size > kMaxFileBytes)
        throw PictureError("the file is larger than any picture the reader takes");
    // The size the system gives is only a first guess: the file is read to its end, and never
    // past the limit.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)) + 1);
    // The buffer is one byte larger than the reported size, so a file of that size ends on a read
    // returning 0 without a resize. A size of -1 starts at one byte and doubles from there.
    std::size_t filled = 0;
    try {
        for (;;) {
            if (filled == bytes.size()) bytes.resize(2 * bytes.size());
            const std::size_t got = file.Read(bytes.data() + filled, bytes.size() - filled);
            if (got == 0) break;
            filled += got;
            // The cap is checked after each read, so the total may pass it by at most one read
            // before refusing.
            if (filled > static_cast<std::size_t>(kMaxFileBytes))
                throw PictureError("the file is larger than any picture the reader takes");
        }
    } catch (const platform::FileError& error) {
        throw PictureError(std::string("cannot be read: ") + std::strerror(error.Error()));
    }
    // Drops the unfilled tail left by the last doubling or by the spare byte.
    bytes.resize(filled);
    return ReadPicture(bytes);
}

}  // namespace picture_reader
