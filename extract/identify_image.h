// What an image is: its form (with or without a copier header), its cartridge header, its
// checksum, and which game version it holds, told from the header and from the archive itself.
#pragma once

#include "extract/image_form.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // Items whose stored bytes pass the image's end (types that read nothing and empty items
    // aside), and the lowest of their numbers.
    unsigned itemsPastEnd = 0;
    std::vector<std::uint32_t> firstPastEnd;
};

// How well one version's creature and ornate tables fit the archive: of the pictures they name,
// how many could be judged (the item's size is in the image) and how many of those have a raw
// size that holds the picture.
struct ProfileFit {
    unsigned named = 0;
    unsigned judged = 0;
    unsigned fitting = 0;
    bool Fits() const;
};

struct ImageIdentity {
    bool readable = false;  // the image could be opened and read
    int openError = 0;      // system error number when it could not be opened
    std::string readError;  // what failed when it was opened but could not be read
    std::uint64_t imageSize = 0;
    bool copierHeader = false;  // the image starts with a 512-byte copier header
    std::string formReasons;    // what counted for that form

    // The internal cartridge header, as stored.
    bool headerPresent = false;  // the image reaches past the cartridge header
    std::string title;           // its 21 bytes, unescaped
    unsigned mapMode = 0;
    unsigned destination = 0;  // 0x00 Japan, 0x01 North America
    unsigned revision = 0;
    std::uint16_t storedComplement = 0;
    std::uint16_t storedChecksum = 0;
    std::uint16_t computedChecksum = 0;  // over the ROM data, by the console's convention
    bool checksumComputed = false;       // not for an image too large to be a cartridge's
    bool checksumOk = false;             // stored checksum and complement match the computed one
    // The header looks like a cartridge's (LoROM, printable title), so what it names counts.
    bool headerValid = false;

    GameVersion headerVersion = GameVersion::Unknown;     // what the cartridge header names
    GameVersion structureVersion = GameVersion::Unknown;  // what the archive's own tables fit
    GameVersion version = GameVersion::Unknown;           // the verdict
    // The archive confirms the verdict (or told it alone): safe to act on without asking.
    bool confident = false;
    // A valid header names a version other than the archive's, or one this program does not know.
    bool headerDisagrees = false;

    ArchiveExtent archive;
    ProfileFit fit[2];  // jp, us
};

// Reads the image once: its cartridge header at both places it could be, the ROM data for the
// checksum, and the archive's directory and tables for the version. An image too large for any
// cartridge is not read beyond its headers and stays unknown. Never raises: a failed read is told
// in readError.
ImageIdentity IdentifyImage(const char* romPath);

// The title with every byte that is not printable ASCII written as \xNN.
std::string EscapedTitle(const std::string& title);
