// What an image is: its form (with or without a copier header), its cartridge header, its
// checksum, and which game version it holds, told from the header and from the archive itself.
#pragma once

#include <cstdint>
#include <string>

enum class GameVersion { Unknown, Jp, Us };

// The version index RunExtraction and --game take: jp 0, us 1. Unknown has none (-1).
std::int32_t VersionIndex(GameVersion version);
// "jp", "us" or "unknown".
const char* GameVersionName(GameVersion version);
// The version of a --game word ("jp", "us"); Unknown for any other.
GameVersion GameVersionFromName(const std::string& name);

// Where the archive's items lie in the image, from its item directory. Offsets count from the
// start of the image with the copier header (a headerless image is read as if it had one).
struct ArchiveExtent {
    bool known = false;                 // the item directory could be read
    std::uint32_t firstItemOffset = 0;  // where item 0 starts
    std::uint32_t lastItemOffset = 0;   // where the last item starts
    std::uint32_t lastItemEnd = 0;      // one past its last stored byte
    bool lastItemInside = false;        // the image holds the last item whole
};

struct ImageIdentity {
    bool readable = false;  // the image could be opened and read
    int openError = 0;      // system error number when it could not
    std::uint64_t imageSize = 0;
    bool copierHeader = false;  // the image starts with a 512-byte copier header

    // The internal cartridge header, as stored.
    bool headerPresent = false;  // the image reaches past the cartridge header
    std::string title;           // its 21 bytes, unescaped
    unsigned mapMode = 0;
    unsigned destination = 0;  // 0x00 Japan, 0x01 North America
    unsigned revision = 0;
    std::uint16_t storedComplement = 0;
    std::uint16_t storedChecksum = 0;
    std::uint16_t computedChecksum = 0;  // over the ROM data, by the console's convention
    bool checksumOk = false;             // stored checksum and complement match the computed one

    GameVersion headerVersion = GameVersion::Unknown;     // what the cartridge header names
    GameVersion structureVersion = GameVersion::Unknown;  // what the archive's own tables fit
    GameVersion version = GameVersion::Unknown;           // the verdict
    // The archive confirms the verdict (or told it alone): safe to act on without asking.
    bool confident = false;

    ArchiveExtent archive;
};

// Reads the image's size, its cartridge header and the archive's directory and tables (a few
// thousand bytes), and sums the ROM data once for the checksum.
ImageIdentity IdentifyImage(const char* romPath);

// The title with every byte that is not printable ASCII written as \xNN.
std::string EscapedTitle(const std::string& title);
