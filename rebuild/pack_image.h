// The way back from an edited extraction tree to an image: every edited picture and raw item is
// encoded in its item's own type, the items are placed by the bank rule, the new image is
// extracted again and compared with the tree before anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rebuild {

struct PackSettings {
    std::string rom;
    std::string tree;
    std::int32_t versionIndex = 0;     // as RunExtraction takes it
    std::optional<bool> copierHeader;  // whether ROM has one; as the image tells when empty
    bool palettes = false;             // recoloured indexed pictures write their palette back
};

struct ChangedPalette {
    std::string palette;             // "A" or "B"
    std::vector<std::string> files;  // the recoloured pictures that give it
    // "colour 3 red 100 -> 99": channels no 5-bit value gives exactly, which took the nearest.
    std::vector<std::string> nearest;
};

struct ChangedItem {
    std::uint32_t item = 0;
    std::uint32_t type = 0;
    std::vector<std::string> files;  // the edited files (below the tree); none when re-encoded
    // Re-encoded although unchanged: it read, through a copy of distance 0, bytes an earlier
    // item left in the item buffer, and those bytes changed.
    bool reencoded = false;
    std::uint32_t oldSize = 0;     // stored bytes before
    std::uint32_t newSize = 0;     // stored bytes now (a packed item keeps a larger old place)
    std::uint32_t movedAfter = 0;  // items after it that now start elsewhere
    std::string detail;            // of a sound: its rates and SNR
};

struct PackOutcome {
    std::vector<std::uint8_t> original;  // ROM as read
    std::vector<std::uint8_t> image;     // the new image, in ROM's form
    std::size_t copierHeaderSize = 0;    // 512 when both have a copier header, else 0
    std::vector<ChangedItem> changed;    // ascending item numbers
    std::vector<ChangedPalette> palettes;
    std::size_t editedFiles = 0;
    std::uint32_t movedItems = 0;
    std::uint32_t archiveEnd = 0;  // one past the last item's bytes, as an offset of the ROM data
    std::uint32_t roomLeft = 0;    // bytes the archive could still grow by
    bool checksumFixed = false;    // the cartridge header's checksum was set for the new data
    std::uint16_t checksum = 0;    // the new image's, when fixed
};

// Throws PackError, a line naming the file and the reason, when the tree cannot be taken or the
// items do not fit; nothing is written either way (the working folder is removed).
PackOutcome PackImage(const PackSettings& settings);

struct OutputFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// Writes each output to a new file in its own folder and, once all of them are written whole,
// renames each over its path, so that a failure leaves no half file and (short of a rename
// failing) no output without the others. Refuses a path that names rom by any name or link, a
// folder, and one path given twice. Throws PackError; the new files are removed on any failure.
void WriteOutputFiles(const std::vector<OutputFile>& outputs, const std::string& rom);

// WriteOutputFiles of one file.
void WriteImageFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    const std::string& rom);

}  // namespace rebuild
