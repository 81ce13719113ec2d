#include "image/item_image.h"

#include "archive/byte_stream.h"
#include "archive/raw_items.h"
#include "image/dib_image.h"
#include "image/picture_writer.h"
#include "platform/file.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint16_t kItemImageBits = 4;
constexpr std::uint32_t kItemImageColours = 16;

// The stage's path with its extension replaced by the writer's; the stage's own when they agree.
const char* PathFor(const char* stagePath, const PictureWriter& writer,
                    char (&buffer)[PathBuffer::kMaxLength + 1]) {
    const char* dot = std::strrchr(stagePath, '.');
    if (!dot || std::strcmp(dot + 1, writer.Extension()) == 0) return stagePath;
    std::snprintf(buffer, sizeof buffer, "%.*s.%s", static_cast<int>(dot - stagePath), stagePath,
                  writer.Extension());
    return buffer;
}

}  // namespace

bool BitmapFileWriter::Write(const CDibImage& picture, const char* path) {
    return picture.WriteBitmapFile(path);
}

bool ExportItemImage(ItemImageRequest request, StageReport* report, const PictureOutput* output) {
    // A short image makes the ornate stage ask for sizes such as -2 x -1; such a picture has no
    // pixels to draw, so it gets no file.
    if (request.width < 1 || request.height < 1) return false;

    char name[16];
    std::snprintf(name, sizeof name, kRawItemNamePattern, request.itemNumber);
    PathBuffer rawPath = request.sourceFolder;
    rawPath.Join(name);
    platform::File raw;
    if (!raw.OpenForReading(rawPath.Text())) return false;

    RgbQuad colours[kItemImageColours] = {};
    for (std::uint32_t k = 0; request.palette && k < kItemImageColours; ++k) {
        const std::uint32_t colour = request.palette[k];
        colours[k] =
            RgbQuad{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                    static_cast<std::uint8_t>(colour), 0};
    }

    CDibImage bitmap;
    if (!bitmap.Create(request.width, request.height, kItemImageBits, colours, kItemImageColours))
        return false;

    // Raw rows run top first, storage rows bottom first. x steps two pixels at a time, so each raw
    // byte lands unchanged in byte x / 2 of its row; for an odd width the low nibble of a row's
    // last byte fills the half byte after the last pixel. Pixels past the file's end stay 0.
    FileByteStream rawBytes(raw.Stream());
    for (std::int32_t i = 0; i < request.height; ++i) {
        std::uint8_t* row = bitmap.StorageRow(request.height - 1 - i);
        for (std::int32_t x = 0; x < request.width; x += 2) {
            const std::int32_t byte = rawBytes.Get();
            if (byte < 0) break;
            row[x / 2] = static_cast<std::uint8_t>(byte);
        }
    }

    if (!output) {
        const bool written = bitmap.WriteBitmapFile(request.outputPath);
        CountFile(report, written);
        return written;
    }

    BitmapFileWriter bitmapFile;
    PictureWriter* const bitmapOnly[] = {&bitmapFile};
    const std::span<PictureWriter* const> writers =
        output->writers.empty() ? std::span<PictureWriter* const>(bitmapOnly) : output->writers;
    // The colours as the bitmap's table holds them, for the observer.
    std::uint32_t table[kItemImageColours];
    for (std::uint32_t k = 0; k < kItemImageColours; ++k)
        table[k] = colours[k].red | std::uint32_t{colours[k].green} << 8 |
                   std::uint32_t{colours[k].blue} << 16;
    bool allWritten = true;
    for (PictureWriter* writer : writers) {
        char buffer[PathBuffer::kMaxLength + 1];
        const char* path = PathFor(request.outputPath, *writer, buffer);
        const bool written = writer->Write(bitmap, path);
        CountFile(report, written);
        if (written) {
            if (output->observer)
                output->observer->PictureWritten(PictureFacts{path, request.itemNumber,
                                                              request.width, request.height,
                                                              request.paletteName, table});
        } else {
            if (output->observer) output->observer->FileNotWritten(path);
            allWritten = false;
        }
    }
    return allWritten;
}
