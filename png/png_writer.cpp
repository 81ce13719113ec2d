#include "png/png_writer.h"

#include "base/build_info.h"
#include "image/dib_image.h"
#include "platform/file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

constexpr int kBitDepth = 4;

struct PngRows {
    const CDibImage* picture;
    std::uint8_t* row;  // (width + 1) / 2 bytes
    std::size_t rowBytes;
};

// libpng reports its errors by a long jump back to the setjmp here, so this function holds no
// object with a destructor: everything it makes is released by png_destroy_write_struct.
bool EncodePng(std::FILE* stream, const PngRows& rows, const png_color* palette,
               const png_byte* alpha, int alphaCount) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }

    const CDibImage& picture = *rows.picture;
    png_init_io(png, stream);
    // Pixel indices gain nothing from the row filters; leaving them off keeps the writer fast.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()),
                 static_cast<png_uint_32>(picture.Height()), kBitDepth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_PLTE(png, info, palette, PngFileWriter::kColours);
    if (alphaCount > 0) png_set_tRNS(png, info, alpha, alphaCount, nullptr);
    png_write_info(png, info);

    // The bitmap keeps the bottom row first and packs two pixels a byte, the left one in the high
    // nibble, as PNG does; the half byte after an odd width's last pixel is cleared.
    const bool oddWidth = picture.Width() % 2 != 0;
    for (std::int32_t y = picture.Height() - 1; y >= 0; --y) {
        const std::uint8_t* storage =
            picture.Pixels() +
            static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Stride());
        for (std::size_t i = 0; i < rows.rowBytes; ++i) rows.row[i] = storage[i];
        if (oddWidth) rows.row[rows.rowBytes - 1] &= 0xF0;
        png_write_row(png, rows.row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

PngFileWriter::PngFileWriter(std::optional<std::uint8_t> transparentIndex)
    : transparentIndex_(transparentIndex) {}

bool PngFileWriter::Write(const CDibImage& picture, const char* path) {
    if (!picture.IsCreated() || picture.BitsPerPixel() != kBitDepth || picture.Width() < 1 ||
        picture.Height() < 1)
        return false;

    RgbQuad table[kColours];
    if (picture.GetColourTable(0, kColours, table) != kColours) return false;
    png_color palette[kColours];
    for (std::uint32_t i = 0; i < kColours; ++i)
        palette[i] = png_color{table[i].red, table[i].green, table[i].blue};

    // Entries up to the transparent one: it is clear, those before it opaque, and those after it,
    // which tRNS does not reach, opaque as well.
    png_byte alpha[kColours];
    int alphaCount = 0;
    if (transparentIndex_) {
        alphaCount = *transparentIndex_ + 1;
        for (int i = 0; i < alphaCount; ++i) alpha[i] = i == *transparentIndex_ ? 0 : 255;
    }

    const std::size_t rowBytes = (static_cast<std::size_t>(picture.Width()) + 1) / 2;
    if (row_.size() < rowBytes) row_.resize(rowBytes);

    platform::File file;
    if (!file.CreateForWriting(path)) return false;
    const bool encoded = EncodePng(file.Stream(), PngRows{&picture, row_.data(), rowBytes}, palette,
                                   alpha, alphaCount);
    const bool streamFine = std::ferror(file.Stream()) == 0;
    // Buffered bytes reach the disk only at the close; a close that fails has lost them.
    return file.Close() && encoded && streamFine;
}

std::string PngLibraryDescription() {
    return LibraryDescription("libpng", png_get_libpng_ver(nullptr), PNG_LIBPNG_VER_STRING);
}
