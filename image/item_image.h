// Renders one raw item file as a 16-colour bitmap file. The raw file holds packed pixels only:
// rows top first, two 4-bit pixels a byte, the left one in the high nibble.
#pragma once

#include "base/extraction_observer.h"
#include "base/output_folders.h"
#include "base/path_buffer.h"

#include <cstdint>

struct ItemImageRequest {
    PathBuffer sourceFolder;   // the run's Raw folder
    std::uint32_t itemNumber;  // names the raw file "%03u.bin" in it
    std::int32_t width;        // pixels per row
    std::int32_t height;       // rows
    // 16 entries of a palette table: red bits 0-7, green 8-15, blue 16-23.
    const std::uint32_t* palette;
    const char* outputPath;                    // the bitmap file to write
    PaletteName paletteName = PaletteName::A;  // which table palette points into
};

struct PictureOutput;

// True when the bitmap file was written whole. A missing raw file, or a width or height below 1,
// gives false and writes nothing; so does a picture too large for the bitmap storage. A bitmap
// file that cannot be created or written whole is counted in the report.
// With an output, the picture goes to each of its writers in turn (a failed file is counted and the
// others are still written; true when all were) and each file is told to its observer. Without
// one, or with no writers in it, the BMP file is the one output.
bool ExportItemImage(ItemImageRequest request, StageReport* report = nullptr,
                     const PictureOutput* output = nullptr);
