#include "extract/image_form.h"

#include "archive/raw_items.h"
#include "archive/version_profile.h"
#include "extract/archive_fit.h"
#include "platform/file.h"

#include <algorithm>
#include <vector>

namespace {

// One named check of a header candidate.
struct FormCheck {
    const char* name;
    bool (CartridgeHeader::*passes)() const;
};

// What random bytes pass each check by chance: the map mode byte is one of 2 values in 256
// (1/128); checksum and complement add up for one word pair in 65,536; a reset vector lies at or
// above 0x8000 for every other word (1/2); 21 bytes are all printable (95 values in 256 each)
// about once in 1.1 x 10^9.
constexpr FormCheck kFormChecks[] = {
    {"LoROM map mode", &CartridgeHeader::LoRom},
    {"checksum and complement add up", &CartridgeHeader::ChecksumPairValid},
    {"reset vector in ROM", &CartridgeHeader::ResetVectorInRom},
    {"printable title", &CartridgeHeader::TitlePrintable},
};

// A place holds a cartridge header when the LoROM map mode and the checksum pair both pass, or any
// three of the four checks do. Random bytes pass the first about once in 8.4 million (1/128 x
// 1/65,536); the threes without that pair need the printable title, under 4 x 10^-12. Anything
// less is what junk gives: the reset vector alone passes for half of all words, and a text file
// has a printable title over a map mode byte of 0x20.
constexpr std::size_t kChecksOfAHeader = 3;

struct Candidate {
    CartridgeHeader header;
    std::string passed;  // the names of the checks it passes
    bool holdsHeader = false;
};

std::uint16_t Word(const std::array<std::uint8_t, kCartridgeHeaderSize>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void AddName(std::string& names, const std::string& name) {
    names += (names.empty() ? "" : ", ") + name;
}

std::size_t PlaceOf(ImageForm form) {
    return kCartridgeHeaderRomOffset + (form == ImageForm::CopierHeader ? kCopierHeaderSize : 0);
}

Candidate Examine(std::span<const std::uint8_t> image, ImageForm form) {
    Candidate candidate;
    const std::size_t at = PlaceOf(form);
    if (at + kCartridgeHeaderSize > image.size()) return candidate;
    std::array<std::uint8_t, kCartridgeHeaderSize> bytes{};
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(at), kCartridgeHeaderSize,
                bytes.begin());
    candidate.header = CartridgeHeader::Parse(bytes);
    std::size_t passing = 0;
    for (const FormCheck& check : kFormChecks) {
        if (!(candidate.header.*check.passes)()) continue;
        ++passing;
        AddName(candidate.passed, check.name);
    }
    candidate.holdsHeader = passing >= kChecksOfAHeader ||
                            (candidate.header.LoRom() && candidate.header.ChecksumPairValid());
    return candidate;
}

// The versions whose tables fit the archive read under a form, as words ("jp", "jp and us").
std::string FittingVersions(const ArchiveFit& fit) {
    std::string names;
    for (const GameVersion version : kGameVersions)
        if (fit.Of(version).Fits())
            names += (names.empty() ? "" : " and ") + std::string(GameVersionName(version));
    return names;
}

}  // namespace

CartridgeHeader CartridgeHeader::Parse(
    const std::array<std::uint8_t, kCartridgeHeaderSize>& bytes) {
    using namespace cartridge_field;
    CartridgeHeader header;
    header.present = true;
    header.title.assign(reinterpret_cast<const char*>(bytes.data()) + kTitle,
                        kCartridgeTitleLength);
    header.mapMode = bytes[kMapMode];
    header.cartridgeType = bytes[kCartridgeType];
    header.romSize = bytes[kRomSize];
    header.destination = bytes[kDestination];
    header.revision = bytes[kRevision];
    header.complement = Word(bytes, kComplement);
    header.checksum = Word(bytes, kChecksum);
    header.resetVector = Word(bytes, kResetVector);
    return header;
}

bool CartridgeHeader::TitlePrintable() const {
    bool letters = false;
    for (const char c : title) {
        if (c < 0x20 || c > 0x7E) return false;
        letters = letters || c != ' ';
    }
    return letters;
}

FormDecision DecideImageForm(std::span<const std::uint8_t> image, std::uint64_t imageSize,
                             std::optional<ImageForm> asked) {
    const Candidate candidates[] = {Examine(image, ImageForm::CopierHeader),
                                    Examine(image, ImageForm::Headerless)};
    auto decided = [&](ImageForm form, FormBasis basis, std::string evidence) {
        return FormDecision{form, basis, candidates[static_cast<std::size_t>(form)].header,
                            std::move(evidence)};
    };
    if (asked) return decided(*asked, FormBasis::Asked, "as asked");

    const bool copierPlace = candidates[0].holdsHeader, headerlessPlace = candidates[1].holdsHeader;
    if (copierPlace != headerlessPlace) {
        const ImageForm form = copierPlace ? ImageForm::CopierHeader : ImageForm::Headerless;
        return decided(
            form, FormBasis::CartridgeHeader,
            "cartridge header (" + candidates[static_cast<std::size_t>(form)].passed + ")");
    }

    // No header, or one at both places: the archive tells where a version's tables fit under one
    // reading only. An image read only as far as its headers leaves it out.
    if (image.size() >= imageSize && imageSize <= kLargestImage) {
        const ArchiveFit withHeader = ReadArchive(ImageView(image, 0)).fit;
        const ArchiveFit without = ReadArchive(ImageView(image, kCopierHeaderSize)).fit;
        if (withHeader.AnyFits() != without.AnyFits()) {
            const bool copier = withHeader.AnyFits();
            return decided(copier ? ImageForm::CopierHeader : ImageForm::Headerless,
                           FormBasis::Archive,
                           "item archive (the " + FittingVersions(copier ? withHeader : without) +
                               " tables fit only when read " + (copier ? "with" : "without") +
                               " a copier header)");
        }
    }

    const std::uint64_t beyondBanks = imageSize % kBankSize;
    if (beyondBanks == kCopierHeaderSize)
        return decided(ImageForm::CopierHeader, FormBasis::Size,
                       "size 512 bytes over whole 32 KiB banks");
    if (beyondBanks == 0 && imageSize > 0)
        return decided(ImageForm::Headerless, FormBasis::Size,
                       "size a whole number of 32 KiB banks");
    return decided(ImageForm::CopierHeader, FormBasis::Assumed,
                   copierPlace
                       ? "a cartridge header at both places, and nothing else tells them apart"
                       : "no cartridge header, size or item archive tells it");
}

FormDecision DecideImageForm(platform::File& image, std::optional<ImageForm> asked) {
    const std::int64_t size = image.Size();
    const std::uint64_t imageSize = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    // The archive is read only when it may decide.
    const bool whole = !asked && imageSize <= kLargestImage;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(
        whole ? imageSize : std::min<std::uint64_t>(imageSize, kCartridgeHeaderReach)));
    image.Seek(0);
    bytes.resize(image.Read(bytes.data(), bytes.size()));
    return DecideImageForm(bytes, imageSize, asked);
}

RomChecksum::RomChecksum(std::uint64_t romSize) {
    for (int bit = 63; bit >= 0; --bit) {
        const std::uint64_t part = std::uint64_t{1} << bit;
        if (romSize & part) partSize_[parts_++] = part;
    }
    leftInPart_ = parts_ > 0 ? partSize_[0] : 0;
}

void RomChecksum::Add(const std::uint8_t* bytes, std::size_t length) {
    while (length > 0 && current_ < parts_) {
        const std::size_t take =
            leftInPart_ < length ? static_cast<std::size_t>(leftInPart_) : length;
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < take; ++i) sum += bytes[i];
        partSum_[current_] += sum;
        bytes += take;
        length -= take;
        leftInPart_ -= take;
        if (leftInPart_ == 0 && ++current_ < parts_) leftInPart_ = partSize_[current_];
    }
}

std::uint16_t RomChecksum::Value() const {
    if (parts_ == 0) return 0;
    // From the smallest part up: each part, with the ones after it folded in, is repeated to fill
    // the size of the part before it (2.5 MiB: sum of 2 MiB + 4 x sum of the last 512 KiB).
    std::size_t i = parts_ - 1;
    std::uint64_t value = partSum_[i];
    std::uint64_t size = partSize_[i];
    while (i-- > 0) {
        value = partSum_[i] + value * (partSize_[i] / size);
        size = 2 * partSize_[i];
    }
    return static_cast<std::uint16_t>(value);
}
