// The two forms an image comes in (with a 512-byte copier header in front of the ROM data, or the
// ROM data alone), the cartridge's own header inside the ROM data, and the ROM checksum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// Which form an image has, and why. Size modulo 32 KiB is the first clue (512: a copier header,
// 0: none); the cartridge header, scored at both places it could be, decides where the size does
// not, and outweighs the size where it is clear.
struct FormDecision {
    ImageForm form = ImageForm::CopierHeader;
    CartridgeHeader header;  // the one of the chosen form
    int scores[2] = {0, 0};  // by ImageForm
    std::string reasons;     // what counted for the chosen form, for --info
};

// Reads the 64 header bytes at both candidate places; leaves the file's position anywhere. The
// size is the image file's. With nothing to tell them apart the form is the copier header's.
FormDecision DecideImageForm(platform::File& image, std::int64_t imageSize);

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
