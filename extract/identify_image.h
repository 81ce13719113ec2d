// What an image is: its form (with or without a copier header), its cartridge header, its
// checksum, and which game version it holds, told from the header and from the archive itself.
#pragma once

#include "extract/archive_fit.h"
#include "extract/game_version.h"
#include "extract/image_form.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct ImageIdentity {
    bool readable = false;  // the image could be opened and read
    int openError = 0;      // system error number when it could not be opened
    std::string readError;  // what failed when it was opened but could not be read
    std::uint64_t imageSize = 0;
    bool copierHeader = false;              // the image starts with a 512-byte copier header
    FormBasis formBasis = FormBasis::None;  // what told the form
    std::string formEvidence;               // in words, for --info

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
    // The archive backs the verdict: safe to act on without asking. Every verdict is, so a version
    // is either known and backed or unknown, and the dialog checks what the command line takes.
    bool confident = false;
    // A valid header names a version other than the archive's, or one this program does not know.
    bool headerDisagrees = false;

    ArchiveExtent archive;
    ArchiveFit fit;  // each version's tables over the archive
};

// Reads the image once: its cartridge header at both places it could be, the ROM data for the
// checksum, and the archive's directory and tables for the form and the version. A form asked for
// is taken as it is. An image too large for any cartridge is not read beyond its headers and
// stays unknown. Never raises: a failed read is told in readError.
ImageIdentity IdentifyImage(const char* romPath, std::optional<ImageForm> form = std::nullopt);

// The same over an image held whole in memory.
ImageIdentity IdentifyImageBytes(std::span<const std::uint8_t> image,
                                 std::optional<ImageForm> form = std::nullopt);

// The title with every byte that is not printable ASCII written as \xNN.
std::string EscapedTitle(const std::string& title);
