// What the user changed: every file of the tree that differs from what the extraction writes for
// it, turned into the new raw bytes of its item. A file missing from the tree is unchanged.
#pragma once

#include "rebuild/extraction_record.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rebuild {

struct ItemEdit {
    std::uint32_t item = 0;
    std::vector<std::uint8_t> raw;   // the item's new raw bytes
    std::vector<std::string> files;  // the edited files below the tree that give them
    std::string detail;              // of a sound: its rates and SNR, for the report
};

struct EditedPicture {
    std::string name;  // below the tree, with its own extension
    const PictureRecord* original = nullptr;
    std::vector<std::uint8_t> indices;  // as the user drew them
};

// Row 0 of palette A or B as a recoloured indexed picture gives it (with --palettes).
struct PaletteEdit {
    PaletteName palette = PaletteName::A;
    std::array<std::uint32_t, 16> colours{};  // as the file has them, red in bits 0-7
    std::array<std::uint16_t, 16> words{};    // 5 bits a channel, red in the low bits
    std::vector<std::string> files;           // the pictures that give it, all agreeing
    // "colour 3 red 100 -> 99": the channels no 5-bit value widens to exactly.
    std::vector<std::string> nearest;
};

struct TreeEdits {
    std::vector<ItemEdit> items;  // ascending item numbers, each item once
    std::vector<EditedPicture> pictures;
    std::vector<PaletteEdit> palettes;  // each palette once
};

// The 5-bit value v whose widening (v * 255) / 31 is the 8-bit channel, or else the nearest.
std::uint32_t NarrowChannel(std::uint32_t channel);

// Reads the tree against the original's extraction (whose folder holds its sound files). A
// picture is edited when its indices, taken by index or by colour, differ from the original's; a
// raw file when its bytes differ; a sound when its bytes differ and its samples or rate do too
// (it is rebuilt into its item through sound_reader/). Throws PackError naming the file for one
// that cannot be read or taken, and for two edits of one item that disagree.
// With palettes, an indexed picture whose first 16 colours are not the picture's is a recolouring:
// its colours become its palette's row 0 and its pixels are taken by index; recolourings of one
// palette must agree.
TreeEdits ReadTreeEdits(const std::string& tree, const ExtractionRecord& original,
                        bool palettes = false);

// The raw bytes of an item with a picture of it drawn in: the first height x ceil(width / 2)
// bytes take the indices, two a byte; the half byte after each row's last pixel of an odd width
// and any bytes after the last row keep the original's. Throws PackError for a pixel other than
// 0 past the raw bytes' end, which the extraction shows as 0 and which the item cannot hold.
std::vector<std::uint8_t> DrawIntoRaw(std::vector<std::uint8_t> raw,
                                      const std::vector<std::uint8_t>& indices, int width,
                                      int height, std::uint32_t item);

}  // namespace rebuild
