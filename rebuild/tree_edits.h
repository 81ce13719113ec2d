// What the user changed: every file of the tree that differs from what the extraction writes for
// it, turned into the new raw bytes of its item. A file missing from the tree is unchanged.
#pragma once

#include "rebuild/extraction_record.h"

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

struct TreeEdits {
    std::vector<ItemEdit> items;  // ascending item numbers, each item once
    std::vector<EditedPicture> pictures;
};

// Reads the tree against the original's extraction (whose folder holds its sound files). A
// picture is edited when its indices, taken by index or by colour, differ from the original's; a
// raw file when its bytes differ; a sound when its bytes differ and its samples or rate do too
// (it is rebuilt into its item through sound_reader/). Throws PackError naming the file for one
// that cannot be read or taken, and for two edits of one item that disagree.
TreeEdits ReadTreeEdits(const std::string& tree, const ExtractionRecord& original);

// The raw bytes of an item with a picture of it drawn in: the first height x ceil(width / 2)
// bytes take the indices, two a byte; the half byte after each row's last pixel of an odd width
// and any bytes after the last row keep the original's. Throws PackError for a pixel other than
// 0 past the raw bytes' end, which the extraction shows as 0 and which the item cannot hold.
std::vector<std::uint8_t> DrawIntoRaw(std::vector<std::uint8_t> raw,
                                      const std::vector<std::uint8_t>& indices, int width,
                                      int height, std::uint32_t item);

}  // namespace rebuild
