/*
 * Writes test pictures into byte vectors: PNG through libpng, with a write callback that appends
 * every chunk to a vector, and BMP assembled field by field. Both encoders take samples rows top
 * first and pack rows below 8 bits the same way through PackRow. EncodePng fills a PngOut with the
 * palette, transparency and row pointers, then Write runs one libpng session over it. EncodeBmp
 * builds the pixel data first, because the file and info headers need its size and offset.
 */
#include "tests/support/picture_encoders.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace test {
namespace {

// Samples per pixel for each colour type; a palette pixel is a single index sample.
int Channels(PngColour colour) {
    switch (colour) {
    case PngColour::Grey:
    case PngColour::Palette:
        return 1;
    case PngColour::GreyAlpha:
        return 2;
    case PngColour::Rgb:
        return 3;
    case PngColour::Rgba:
        return 4;
    }
    // Reached only for a value outside the enum; it is treated like grey.
    return 1;
}

// Samples packed as the formats store them: below 8 bits the first pixel in the highest bits,
// 16 bits big-endian.
std::vector<std::uint8_t> PackRow(const std::uint16_t* samples, std::size_t count, int bits) {
    // Each sample must fit in the given bits, since the OR below does not mask it and a larger
    // value would spill into its neighbour's bits.
    std::vector<std::uint8_t> row;
    if (bits == 16) {
        for (std::size_t i = 0; i < count; ++i) {
            row.push_back(static_cast<std::uint8_t>(samples[i] >> 8));
            row.push_back(static_cast<std::uint8_t>(samples[i]));
        }
        return row;
    }
    // Example at 2 bits, samples 3, 1, 2: one byte; shifts 6, 4 and 2 give 0xC0 | 0x10 | 0x08 =
    // 0xD8, and the last two bits stay zero.
    row.assign((count * static_cast<std::size_t>(bits) + 7) / 8, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bit = i * static_cast<std::size_t>(bits);
        const int shift = 8 - bits - static_cast<int>(bit % 8);
        row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | samples[i] << shift);
    }
    return row;
}

// The libpng write callback: the io pointer is the vector that Write registers, so each chunk
// libpng emits is appended in order.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Everything libpng reads during Write: the palette, the tRNS data and the row pointers must stay
// alive until the write ends.
struct PngOut {
    std::vector<std::uint8_t> bytes;
    std::vector<png_color> palette;
    std::vector<png_byte> alpha;
    png_color_16 transparent{};
    bool hasTransparent = false;
    std::vector<png_bytep> rows;
};

// libpng leaves by a long jump on an error: the objects live in the caller's frame.
bool Write(int width, int height, const PngForm& form, PngOut& out) {
    // The default error handling is kept, so a libpng error long-jumps back to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no info struct there is nothing to write to, and EncodePng reports the false as a
    // libpng failure.
    if (!info) return false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out.bytes, AppendBytes, nullptr);
    // Indices past the palette are written as given: the tests hand them to the reader.
    png_set_check_for_invalid_index(png, 0);
    // The PngColour values equal the PNG colour-type numbers, so the cast gives libpng the right
    // type.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 form.bitDepth, static_cast<int>(form.colour),
                 form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (!out.palette.empty())
        png_set_PLTE(png, info, out.palette.data(), static_cast<int>(out.palette.size()));
    if (!out.alpha.empty())
        png_set_tRNS(png, info, out.alpha.data(), static_cast<int>(out.alpha.size()), nullptr);
    // A single tRNS colour for grey or RGB images; libpng uses gray or red, green and blue
    // according to the colour type.
    if (out.hasTransparent) png_set_tRNS(png, info, nullptr, 0, &out.transparent);
    png_write_info(png, info);
    // Needed so that png_write_image, which is handed whole rows, writes all seven Adam7 passes of
    // an interlaced image.
    png_set_interlace_handling(png);
    png_write_image(png, out.rows.data());
    // Writes IEND; the null info means no further chunks follow the image data.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Little-endian, as BMP stores its fields; Put32(0x11223344) gives 44 33 22 11.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One stored row of a BMP: packed indices or little-endian colours, padded to 32 bits.
std::vector<std::uint8_t> BmpRow(const std::uint32_t* values, int width, int bitCount) {
    // Rows of 8 bits or fewer hold palette indices, which are packed high bits first, as PNG packs
    // them.
    std::vector<std::uint8_t> row;
    if (bitCount <= 8) {
        std::vector<std::uint16_t> samples(values, values + width);
        row = PackRow(samples.data(), samples.size(), bitCount);
    } else {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = values[x];
            // The colour layout puts red in the low byte; see Colour in the header.
            const std::uint32_t red = c & 0xFF, green = c >> 8 & 0xFF, blue = c >> 16 & 0xFF;
            if (bitCount == 16) {
                // 5-5-5 with red highest: Colour(255, 128, 0) gives 31 << 10 | 16 << 5 = 0x7E00,
                // stored as 00 7E.
                Put16(row, (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
            } else {
                // BMP stores blue, green, red (then alpha at 32 bits).
                row.push_back(static_cast<std::uint8_t>(blue));
                row.push_back(static_cast<std::uint8_t>(green));
                row.push_back(static_cast<std::uint8_t>(red));
                if (bitCount == 32) row.push_back(static_cast<std::uint8_t>(c >> 24));
            }
        }
    }
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 9 bytes, stored as 12.
    row.resize((row.size() + 3) / 4 * 4, 0);
    return row;
}

// RLE8 (or RLE4) data: every pixel a run of one, each row closed by 0 0, the picture by 0 1.
std::vector<std::uint8_t> RleRow(const std::uint32_t* values, int width, bool fourBits) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < width; ++x) {
        // Each pixel is an encoded run of count 1 followed by its value.
        row.push_back(1);
        // In RLE4 the byte holds two alternating indices; repeating the nibble gives one pixel of
        // the index either way, for example 5 becomes 0x55.
        row.push_back(static_cast<std::uint8_t>(fourBits ? values[x] << 4 | values[x] : values[x]));
    }
    // End-of-line marker; EncodeBmp adds the end-of-bitmap marker after the last row.
    row.push_back(0);
    row.push_back(0);
    return row;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const PngForm& form,
                                    const std::vector<std::uint16_t>& samples) {
    const std::size_t perRow = static_cast<std::size_t>(width) * Channels(form.colour);
    // A wrong sample count is rejected before libpng sees it.
    if (samples.size() != perRow * static_cast<std::size_t>(height))
        throw std::invalid_argument("EncodePng: samples are not width x height x channels");
    PngOut out;
    for (std::uint32_t colour : form.palette) {
        // The palette colour's red, green and blue go to PLTE, and its top byte goes to the alpha
        // list.
        out.palette.push_back(png_color{static_cast<png_byte>(colour),
                                        static_cast<png_byte>(colour >> 8),
                                        static_cast<png_byte>(colour >> 16)});
        out.alpha.push_back(static_cast<png_byte>(colour >> 24));
    }
    while (!out.alpha.empty() && out.alpha.back() == 0xFF) out.alpha.pop_back();
    if (form.transparentSample) {
        const std::vector<std::uint16_t>& t = *form.transparentSample;
        out.hasTransparent = true;
        // t must hold at least one sample; gray is always set, and red, green and blue only when
        // three samples are given.
        out.transparent.gray = t[0];
        if (t.size() == 3) {
            out.transparent.red = t[0];
            out.transparent.green = t[1];
            out.transparent.blue = t[2];
        }
    }
    std::vector<std::vector<std::uint8_t>> rows;
    // Each row is packed at the form's bit depth; perRow counts samples, not bytes.
    for (int y = 0; y < height; ++y)
        rows.push_back(
            PackRow(samples.data() + static_cast<std::size_t>(y) * perRow, perRow, form.bitDepth));
    // The row pointers refer to the vectors in rows, which stay alive until Write returns.
    for (auto& row : rows) out.rows.push_back(row.data());
    if (!Write(width, height, form, out)) throw std::runtime_error("EncodePng: libpng failed");
    return out.bytes;
}

std::vector<std::uint8_t> EncodeBmp(int width, int height, const BmpForm& form,
                                    const std::vector<std::uint32_t>& values) {
    if (values.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("EncodeBmp: values are not width x height");
    // A 12-byte header selects the core layout: 16-bit width and height and 3-byte table entries.
    const bool core = form.headerSize == 12;
    // Stored bottom row first unless the height is negative.
    std::vector<std::uint8_t> data;
    for (int i = 0; i < height; ++i) {
        // Bottom-up files store the last picture row first; top-down files store the rows in
        // picture order.
        const int y = form.topDown ? i : height - 1 - i;
        const std::uint32_t* row = values.data() + static_cast<std::size_t>(y) * width;
        const std::vector<std::uint8_t> stored = form.compression == 1 || form.compression == 2
                                                     ? RleRow(row, width, form.compression == 2)
                                                     : BmpRow(row, width, form.bitCount);
        data.insert(data.end(), stored.begin(), stored.end());
    }
    if (form.compression == 1 || form.compression == 2) {
        data.push_back(0);
        data.push_back(1);
    }

    const std::uint32_t tableBytes = static_cast<std::uint32_t>(form.table.size()) * (core ? 3 : 4);
    // 14 bytes of file header, then the info header and the table; 40 bytes and 16 entries give 14
    // + 40 + 64 = 118.
    const std::uint32_t dataOffset = 14 + form.headerSize + tableBytes;
    std::vector<std::uint8_t> file = {'B', 'M'};
    // File header: the total file size, a zero reserved field, then the offset of the pixel data.
    Put32(file, dataOffset + static_cast<std::uint32_t>(data.size()));
    Put32(file, 0);
    Put32(file, dataOffset);
    Put32(file, form.headerSize);
    // A top-down height is stored negated: height 2 gives 0xFFFFFFFE, which Put16 cuts to 0xFFFE
    // in a core header.
    const std::uint32_t heightField = static_cast<std::uint32_t>(form.topDown ? -height : height);
    if (core) {
        Put16(file, static_cast<std::uint32_t>(width));
        Put16(file, heightField);
        // The number of planes, which is 1.
        Put16(file, 1);
        Put16(file, static_cast<std::uint32_t>(form.bitCount));
    } else {
        Put32(file, static_cast<std::uint32_t>(width));
        Put32(file, heightField);
        Put16(file, 1);
        Put16(file, static_cast<std::uint32_t>(form.bitCount));
        Put32(file, form.compression);
        // The stored pixel data size, in bytes, including row padding and RLE markers.
        Put32(file, static_cast<std::uint32_t>(data.size()));
        Put32(file, 2835);  // 72 dots an inch
        Put32(file, 2835);
        Put32(file, form.coloursUsed);
        // The count of important colours, left at 0.
        Put32(file, 0);
        file.resize(14 + form.headerSize, 0);  // the longer headers' masks and colour space
    }
    for (std::uint32_t colour : form.table) {
        // Blue, green, red order, with a zero fourth byte outside the core layout.
        file.push_back(static_cast<std::uint8_t>(colour >> 16));
        file.push_back(static_cast<std::uint8_t>(colour >> 8));
        file.push_back(static_cast<std::uint8_t>(colour));
        if (!core) file.push_back(0);
    }
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

}  // namespace test
