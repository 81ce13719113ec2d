// BMP files through stb_image. stb_image gives colours only, so an indexed file (1, 4 or 8 bits)
// is handed to it once more with its colour table swapped for one whose entry i is the colour
// (i, 0, 0): the red channel it returns is then each pixel's index, decoded by stb_image and not
// by us, and exact even where the file's table holds a colour twice. Of the header this reads only
// what that swap and the size checks need.
#include "picture_reader/readers.h"

#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS (1 << 20)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace picture_reader::detail {
namespace {

static_assert(STBI_MAX_DIMENSIONS == static_cast<int>(kMaxSide));

// The file header (14 bytes) and the fields of the info header that follows it. The old 12-byte
// core header has 16-bit sizes and 3-byte colour table entries; the others 32-bit sizes and 4-byte
// entries. stb_image takes the header sizes listed.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kDataOffsetField = 10;
constexpr std::size_t kInfoHeaderSizeField = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kHeaderSizesTaken[] = {12, 40, 56, 108, 124};
constexpr std::size_t kInfoFields = kFileHeaderSize + 4;  // width, height, planes, bit count, ...
constexpr std::size_t kColoursUsedField = kFileHeaderSize + 32;

enum Compression : std::uint32_t { kUncompressed = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

std::uint32_t Get16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | static_cast<std::uint32_t>(bytes[at + 1]) << 8;
}
std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return Get16(bytes, at) | Get16(bytes, at + 2) << 16;
}
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

struct BmpHeader {
    std::uint32_t dataOffset;
    std::uint32_t headerSize;
    std::uint32_t width;
    std::uint32_t rows;
    std::uint32_t heightField;  // as the file has it: negative (two's complement) for top row first
    std::uint32_t planes;
    std::uint32_t bitCount;
    std::uint32_t compression;
    std::uint32_t coloursUsed;
    std::uint64_t stride;  // bytes per row, padded to whole 32-bit words
};

[[noreturn]] void CutShort() { throw PictureError("the file is cut short"); }

// Reads and checks the header: a depth and compression stb_image takes, a size within the limits,
// and every row's bytes present in the file.
BmpHeader ReadHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kInfoFields) CutShort();
    BmpHeader header{};
    header.dataOffset = Get32(bytes, kDataOffsetField);
    header.headerSize = Get32(bytes, kInfoHeaderSizeField);
    bool known = false;
    for (std::uint32_t size : kHeaderSizesTaken) known = known || header.headerSize == size;
    if (!known)
        throw PictureError("a BMP with an info header of " + std::to_string(header.headerSize) +
                           " bytes, which the reader does not take");
    if (bytes.size() < kFileHeaderSize + header.headerSize) CutShort();

    std::int64_t height = 0;
    if (header.headerSize == kCoreHeaderSize) {
        header.width = Get16(bytes, kInfoFields);
        height = Get16(bytes, kInfoFields + 2);
        header.heightField = static_cast<std::uint32_t>(height);
        header.planes = Get16(bytes, kInfoFields + 4);
        header.bitCount = Get16(bytes, kInfoFields + 6);
    } else {
        const std::uint32_t width = Get32(bytes, kInfoFields);
        header.heightField = Get32(bytes, kInfoFields + 4);
        if (width > INT32_MAX) throw PictureError("a BMP of negative width");
        header.width = width;
        height = header.heightField > INT32_MAX
                     ? static_cast<std::int64_t>(header.heightField) - (std::int64_t{1} << 32)
                     : header.heightField;
        header.planes = Get16(bytes, kInfoFields + 8);
        header.bitCount = Get16(bytes, kInfoFields + 10);
        header.compression = Get32(bytes, kInfoFields + 12);
        header.coloursUsed = Get32(bytes, kColoursUsedField);
    }
    header.rows = static_cast<std::uint32_t>(height < 0 ? -height : height);

    if (header.compression == kRle8 || header.compression == kRle4)
        throw PictureError(
            "an RLE-compressed BMP, which the reader cannot read: save it "
            "uncompressed");
    const bool masks = header.bitCount == 16 || header.bitCount == 32;
    if (header.compression != kUncompressed && !(header.compression == kBitFields && masks))
        throw PictureError(
            "a BMP compressed in a way the reader does not take: save it "
            "uncompressed");
    if (header.bitCount == 2)
        throw PictureError(
            "a BMP of 2 bits a pixel, which the reader cannot read: save it with "
            "4 or 8 bits a pixel");
    switch (header.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        throw PictureError("a BMP of " + std::to_string(header.bitCount) +
                           " bits a pixel, which is not a BMP depth");
    }
    if (header.planes != 1) throw PictureError("a BMP with a broken header (planes)");
    CheckDimensions(header.width, header.rows);

    header.stride = (std::uint64_t{header.width} * header.bitCount + 31) / 32 * 4;
    if (header.dataOffset < kFileHeaderSize + header.headerSize)
        throw PictureError("a BMP whose pixels start inside its header");
    if (header.dataOffset + header.stride * header.rows > bytes.size()) CutShort();
    return header;
}

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};
using StbPixels = std::unique_ptr<stbi_uc, StbFree>;

// stb_image's colours of a whole file, `channels` bytes a pixel.
StbPixels Decode(std::span<const std::uint8_t> file, const BmpHeader& header, int channels) {
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    StbPixels pixels(stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width,
                                           &height, &channelsInFile, channels));
    if (!pixels)
        throw PictureError(std::string("the BMP reader refuses the file (") +
                           stbi_failure_reason() + ")");
    if (static_cast<std::uint32_t>(width) != header.width ||
        static_cast<std::uint32_t>(height) != header.rows)
        throw PictureError("the BMP reader sees another size than the header gives");
    return pixels;
}

// The file's colour table: the number of entries the header gives (all that its depth allows when
// it gives none), cut to what lies between the header and the pixels.
std::vector<Rgba> ColourTable(std::span<const std::uint8_t> bytes, const BmpHeader& header) {
    const std::uint32_t depthEntries = 1u << header.bitCount;
    std::uint32_t entries = header.coloursUsed == 0 || header.coloursUsed > depthEntries
                                ? depthEntries
                                : header.coloursUsed;
    const std::size_t entrySize = header.headerSize == kCoreHeaderSize ? 3 : 4;
    const std::size_t start = kFileHeaderSize + header.headerSize;
    const std::size_t room = (header.dataOffset - start) / entrySize;
    if (room < entries) entries = static_cast<std::uint32_t>(room);
    if (entries == 0) throw PictureError("an indexed BMP without a colour table");
    std::vector<Rgba> table(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = &bytes[start + i * entrySize];  // blue, green, red
        table[i] = MakeRgba(entry[2], entry[1], entry[0]);
    }
    return table;
}

// The same pixels behind a plain 40-byte header and a full table whose entry i is (i, 0, 0).
std::vector<std::uint8_t> WithIndexTable(std::span<const std::uint8_t> bytes,
                                         const BmpHeader& header) {
    const std::uint32_t entries = 1u << header.bitCount;
    const std::uint32_t dataOffset =
        static_cast<std::uint32_t>(kFileHeaderSize) + kInfoHeaderSize + 4 * entries;
    const std::size_t dataSize = header.stride * header.rows;
    std::vector<std::uint8_t> file;
    file.reserve(dataOffset + dataSize);
    file.push_back('B');
    file.push_back('M');
    Put32(file, static_cast<std::uint32_t>(dataOffset + dataSize));
    Put32(file, 0);
    Put32(file, dataOffset);
    Put32(file, kInfoHeaderSize);
    Put32(file, header.width);
    Put32(file, header.heightField);
    Put16(file, 1);
    Put16(file, header.bitCount);
    Put32(file, kUncompressed);
    for (int field = 0; field < 3; ++field) Put32(file, 0);  // image size, resolutions
    Put32(file, entries);
    Put32(file, 0);
    for (std::uint32_t i = 0; i < entries; ++i) Put32(file, i << 16);  // blue, green, red, 0
    file.insert(file.end(), bytes.begin() + header.dataOffset,
                bytes.begin() + static_cast<std::ptrdiff_t>(header.dataOffset + dataSize));
    return file;
}

}  // namespace

PictureFile ReadBmp(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > INT_MAX) throw PictureError("the file is too large for the BMP reader");
    const BmpHeader header = ReadHeader(bytes);
    PictureFile picture;
    picture.width = static_cast<int>(header.width);
    picture.height = static_cast<int>(header.rows);
    const std::size_t count = std::size_t{header.width} * header.rows;

    if (header.bitCount <= 8) {
        picture.palette = ColourTable(bytes, header);
        const std::vector<std::uint8_t> file = WithIndexTable(bytes, header);
        const StbPixels decoded = Decode(file, header, 3);
        std::vector<std::uint8_t> indices(count);
        for (std::size_t i = 0; i < count; ++i) indices[i] = decoded.get()[3 * i];
        TakeIndices(std::move(indices), picture);
        return picture;
    }

    const StbPixels decoded = Decode(bytes, header, 4);
    picture.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const stbi_uc* p = decoded.get() + 4 * i;
        picture.pixels[i] = MakeRgba(p[0], p[1], p[2], p[3]);
    }
    return picture;
}

}  // namespace picture_reader::detail
