// PNG files of any colour type and depth through libpng. A palette file is read as its indices
// (one a byte, however many bits the file packs them in) and its palette; every other file through
// libpng's transforms into 8-bit RGBA. No gamma is applied: the colours are the file's numbers.
#include "picture_reader/readers.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace picture_reader::detail {
namespace {

// What libpng's callbacks share: the bytes read from and the message of the error that ended it.
struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    char error[256];
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->position) png_error(png, "the file is cut short");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

void OnError(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->error, sizeof source->error, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The read and info structs of one file, released however the reading ends. libpng leaves by a
// long jump on an error, so each function that calls it sets its own jump point and holds nothing
// with a destructor; the objects live here, in the caller's frame.
class PngRead {
public:
    explicit PngRead(PngSource& source) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
        if (png_) info_ = png_create_info_struct(png_);
        if (!info_) {
            png_destroy_read_struct(&png_, nullptr, nullptr);
            throw PictureError("not enough memory to read the PNG");
        }
        png_set_read_fn(png_, &source, ReadBytes);
    }
    ~PngRead() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colourType;
};

bool ReadHeader(png_structp png, png_infop info, PngHeader& header) {
    if (setjmp(png_jmpbuf(png))) return false;
    // The size is judged by CheckDimensions, with its own message, before any row is allocated.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colourType,
                 nullptr, nullptr, nullptr);
    return true;
}

// Reads every row (each pass of an interlaced file) and the chunks after the image, so a file cut
// anywhere before its end is refused.
bool ReadRows(png_structp png, png_infop info, const PngHeader& header, png_bytepp rows,
              png_size_t rowBytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (header.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_packing(png);
    } else {
        png_set_expand(png);  // grey of 1, 2 or 4 bits to 8, a tRNS colour to alpha
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row size");
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// The palette with the tRNS alphas (entries past them opaque), and the one fully transparent
// entry when there is exactly one.
void TakePalette(png_structp png, png_infop info, PictureFile& picture) {
    png_colorp colours = nullptr;
    int count = 0;
    if (!png_get_PLTE(png, info, &colours, &count) || count < 1)
        throw PictureError("a palette PNG without a palette");
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (!png_get_tRNS(png, info, &alphas, &alphaCount, nullptr)) alphaCount = 0;
    int transparent = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t alpha = i < alphaCount ? alphas[i] : 0xFF;
        picture.palette.push_back(
            MakeRgba(colours[i].red, colours[i].green, colours[i].blue, alpha));
        if (alpha == 0) {
            ++transparent;
            picture.transparentIndex = i;
        }
    }
    if (transparent != 1) picture.transparentIndex = -1;
}

}  // namespace

PictureFile ReadPng(std::span<const std::uint8_t> bytes) {
    PngSource source{bytes.data(), bytes.size(), 0, {}};
    PngRead read(source);
    PngHeader header{};
    if (!ReadHeader(read.png_, read.info_, header))
        throw PictureError(std::string("not a readable PNG: ") + source.error);
    CheckDimensions(header.width, header.height);

    PictureFile picture;
    picture.width = static_cast<int>(header.width);
    picture.height = static_cast<int>(header.height);
    const std::size_t width = header.width;
    const std::size_t count = width * header.height;
    const bool indexed = header.colourType == PNG_COLOR_TYPE_PALETTE;
    if (indexed) TakePalette(read.png_, read.info_, picture);

    const std::size_t rowBytes = indexed ? width : 4 * width;
    std::vector<std::uint8_t> samples(rowBytes * header.height);
    std::vector<png_bytep> rows(header.height);
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = samples.data() + y * rowBytes;
    if (!ReadRows(read.png_, read.info_, header, rows.data(), rowBytes))
        throw PictureError(std::string("not a readable PNG: ") + source.error);

    if (indexed) {
        TakeIndices(std::move(samples), picture);
        return picture;
    }
    picture.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &samples[4 * i];
        picture.pixels[i] = MakeRgba(p[0], p[1], p[2], p[3]);
    }
    return picture;
}

}  // namespace picture_reader::detail
