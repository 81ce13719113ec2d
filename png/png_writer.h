// Pictures as indexed PNG files: colour type 3, 4 bits a pixel, the 16-colour table as PLTE, rows
// top first. libpng does the encoding; the extraction core only sees the PictureWriter.
#pragma once

#include "image/picture_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PngFileWriter final : public PictureWriter {
public:
    static constexpr std::uint32_t kColours = 16;

    // With a transparent index (0 to 15), a tRNS chunk makes that colour, and no other, fully
    // transparent.
    explicit PngFileWriter(std::optional<std::uint8_t> transparentIndex = std::nullopt);

    const char* Extension() const override { return "png"; }
    // Takes 4-bit pictures only. The file is created like every output (never over the image the
    // run reads); true when libpng reported no error, every byte was written and the file closed.
    bool Write(const CDibImage& picture, const char* path) override;

private:
    std::optional<std::uint8_t> transparentIndex_;
    std::vector<std::uint8_t> row_;  // one top-first row, reused from picture to picture
};

// "libpng" and its version, as --version tells it.
std::string PngLibraryDescription();
