// The two forms an image comes in (with a 512-byte copier header in front of the ROM data, or the
// ROM data alone), the cartridge's own header inside the ROM data, and the ROM checksum.
#pragma once

#include "archive/version_profile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {
class File;
}

enum class ImageForm { CopierHeader, Headerless };

// The LoROM internal header: the last 64 bytes of the first 32 KiB bank, vectors included.
inline constexpr std::uint32_t kCartridgeHeaderRomOffset = 0x7FC0;
inline constexpr std::size_t kCartridgeHeaderSize = 0x40;
inline constexpr std::size_t kCartridgeTitleLength = 21;

// Where each field lies within the header.
namespace cartridge_field {
inline constexpr std::size_t kTitle = 0x00;
inline constexpr std::size_t kMapMode = 0x15;
inline constexpr std::size_t kCartridgeType = 0x16;
inline constexpr std::size_t kRomSize = 0x17;
inline constexpr std::size_t kDestination = 0x19;
inline constexpr std::size_t kRevision = 0x1B;
inline constexpr std::size_t kComplement = 0x1C;
inline constexpr std::size_t kChecksum = 0x1E;
inline constexpr std::size_t kResetVector = 0x3C;
}  // namespace cartridge_field

inline constexpr std::uint8_t kDestinationJapan = 0x00;
inline constexpr std::uint8_t kDestinationNorthAmerica = 0x01;

struct CartridgeHeader {
    bool present = false;  // the image holds all of its bytes
    std::string title;     // its 21 bytes as stored
    std::uint8_t mapMode = 0;
    std::uint8_t cartridgeType = 0;
    std::uint8_t romSize = 0;
    std::uint8_t destination = 0;
    std::uint8_t revision = 0;
    std::uint16_t complement = 0;
    std::uint16_t checksum = 0;
    std::uint16_t resetVector = 0;

    static CartridgeHeader Parse(const std::array<std::uint8_t, kCartridgeHeaderSize>& bytes);

    bool LoRom() const { return mapMode == 0x20 || mapMode == 0x30; }  // slow or fast ROM
    bool ChecksumPairValid() const {
        return static_cast<std::uint16_t>(checksum + complement) == 0xFFFF;
    }
    bool ResetVectorInRom() const { return resetVector >= 0x8000; }
    // Every byte printable ASCII and at least one of them not a space.
    bool TitlePrintable() const;
};

// What told an image's form, strongest first: the user; a cartridge header at exactly one of its
// two places; the item archive, which fits a version's tables under one form only; the size (512
// bytes over whole 32 KiB banks: a copier header; whole banks: none). With none of these the
// copier header's form is assumed. None: no image was looked at.
enum class FormBasis { None, Asked, CartridgeHeader, Archive, Size, Assumed };

struct FormDecision {
    ImageForm form = ImageForm::CopierHeader;
    FormBasis basis = FormBasis::None;
    CartridgeHeader header;  // the one at the chosen form's place
    std::string evidence;    // what told the form, for --info; why nothing did when assumed
};

// Decides the form of an image held in memory: the whole image, or, for one larger than any
// cartridge, its start (the archive then does not count). A form asked for is taken as it is.
FormDecision DecideImageForm(std::span<const std::uint8_t> image, std::uint64_t imageSize,
                             std::optional<ImageForm> asked = std::nullopt);
// The same over an open image file, which it reads from the start; leaves the position anywhere.
FormDecision DecideImageForm(platform::File& image, std::optional<ImageForm> asked = std::nullopt);

// Images larger than this (any cartridge with its copier header) are read only as far as their
// cartridge headers.
inline constexpr std::uint64_t kLargestImage = 16u * 1024 * 1024;
// How far into an image the cartridge header of either form reaches.
inline constexpr std::size_t kCartridgeHeaderReach =
    kCopierHeaderSize + kCartridgeHeaderRomOffset + kCartridgeHeaderSize;

// The ROM checksum by the console's convention: a plain 16-bit sum for a size that is a power of
// two; otherwise the largest power-of-two part summed once plus the rest mirrored (repeated) up to
// that part's size, the rest itself split the same way. The bytes are fed in order, in any pieces.
class RomChecksum {
public:
    explicit RomChecksum(std::uint64_t romSize);
    void Add(const std::uint8_t* bytes, std::size_t length);
    // The checksum of the bytes fed so far; bytes never fed count as zero.
    std::uint16_t Value() const;

private:
    // The ROM as parts of descending power-of-two sizes: its size's binary digits.
    std::array<std::uint64_t, 64> partSize_{};
    std::array<std::uint64_t, 64> partSum_{};
    std::size_t parts_ = 0;
    std::size_t current_ = 0;
    std::uint64_t leftInPart_ = 0;
};
