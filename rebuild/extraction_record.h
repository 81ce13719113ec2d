// What an extraction writes for every file, captured as the run goes: each raw item's facts and
// bytes, each picture's place, size, palette and indices, each sound file's name. A pack learns
// from it what the tree's files would be if nobody had edited them, and checks a rebuilt image
// against it.
#pragma once

#include "archive/raw_items.h"
#include "base/extraction_observer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rebuild {

// Whether an item's type code is the handling's.
inline constexpr bool IsType(std::uint32_t code, ItemType type) {
    return code == static_cast<std::uint32_t>(type);
}

struct RawItem {
    std::uint32_t type = 0;
    std::uint32_t fileOffset = 0;  // header included, as the extraction reads the image
    std::uint32_t storedSize = 0;
    std::vector<std::uint8_t> bytes;  // the raw file
};

struct PictureRecord {
    std::string name;  // below the tree, with '/' between folder and file: "Misc/013.bmp"
    std::uint32_t item = 0;
    int width = 0;
    int height = 0;
    PaletteName palette = PaletteName::A;
    std::array<std::uint32_t, 16> colours{};  // red in bits 0-7, green 8-15, blue 16-23
    std::vector<std::uint8_t> indices;        // width x height, rows top first
};

struct SoundRecord {
    std::string name;  // "Snd/583.wav"
    std::uint32_t item = 0;
};

struct ExtractionRecord {
    std::vector<RawItem> items;  // by item number, all kItemCount of them
    std::vector<PictureRecord> pictures;
    std::vector<SoundRecord> sounds;
    std::string folder;       // where the run wrote Raw/, Snd/ and the picture files asked for
    bool headerless = false;  // the run read the image as one without a copier header

    // The file of a name below the folder.
    std::string PathOf(const std::string& name) const;
};

// "Raw/013.bin".
std::string RawItemName(std::uint32_t item);
// The name with its extension replaced ("Misc/013.bmp" -> "Misc/013.png").
std::string WithExtension(const std::string& name, const char* extension);

// Extracts the image into folder as a fresh process would: the item buffer the decoders share
// starts zeroed. Pictures are captured, not written. Throws PackError when the run fails.
ExtractionRecord RecordExtraction(const std::string& image, const std::string& folder,
                                  std::int32_t versionIndex);

// Turns a path of the system into a name below the tree and back.
std::string NameBelow(const std::string& folder, const std::string& path);
std::string PathBelow(const std::string& folder, const std::string& name);

}  // namespace rebuild
