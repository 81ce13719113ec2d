#include "extract/image_form.h"

#include "archive/version_profile.h"
#include "platform/file.h"

namespace {

constexpr std::uint32_t kBankSize32k = 0x8000;

// One named check of a header candidate and what it weighs. A checksum and its complement adding
// up is rare by chance, so it counts double.
struct FormCheck {
    const char* name;
    int weight;
    bool (CartridgeHeader::*passes)() const;
};

constexpr FormCheck kFormChecks[] = {
    {"LoROM map mode", 1, &CartridgeHeader::LoRom},
    {"checksum and complement add up", 2, &CartridgeHeader::ChecksumPairValid},
    {"reset vector in ROM", 1, &CartridgeHeader::ResetVectorInRom},
    {"printable title", 1, &CartridgeHeader::TitlePrintable},
};

// The size's clue weighs as much as two checks: a blank header leaves it alone to decide, and a
// header that passes every check at the other place overrules it.
constexpr int kSizeClueWeight = 2;

std::uint16_t Word(const std::array<std::uint8_t, kCartridgeHeaderSize>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

CartridgeHeader ReadHeaderAt(platform::File& image, std::int64_t fileOffset) {
    std::array<std::uint8_t, kCartridgeHeaderSize> bytes{};
    image.Seek(fileOffset);
    if (image.Read(bytes.data(), bytes.size()) < bytes.size()) return CartridgeHeader{};
    return CartridgeHeader::Parse(bytes);
}

void AddReason(std::string& reasons, const std::string& reason) {
    reasons += (reasons.empty() ? "" : ", ") + reason;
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

FormDecision DecideImageForm(platform::File& image, std::int64_t imageSize) {
    FormDecision decision;
    CartridgeHeader candidates[2];
    std::string reasons[2];
    for (const ImageForm form : {ImageForm::CopierHeader, ImageForm::Headerless}) {
        const auto index = static_cast<std::size_t>(form);
        const std::int64_t offset =
            kCartridgeHeaderRomOffset + (form == ImageForm::CopierHeader ? kCopierHeaderSize : 0);
        if (offset + static_cast<std::int64_t>(kCartridgeHeaderSize) > imageSize) continue;
        candidates[index] = ReadHeaderAt(image, offset);
        if (!candidates[index].present) continue;
        for (const FormCheck& check : kFormChecks) {
            if (!(candidates[index].*check.passes)()) continue;
            decision.scores[index] += check.weight;
            AddReason(reasons[index], check.name);
        }
    }
    const std::int64_t beyondBanks = imageSize % kBankSize32k;
    if (beyondBanks == kCopierHeaderSize || beyondBanks == 0) {
        const ImageForm clue = beyondBanks == 0 ? ImageForm::Headerless : ImageForm::CopierHeader;
        decision.scores[static_cast<std::size_t>(clue)] += kSizeClueWeight;
        AddReason(reasons[static_cast<std::size_t>(clue)],
                  beyondBanks == 0 ? "size a whole number of 32 KiB banks"
                                   : "size 512 bytes over whole 32 KiB banks");
    }
    decision.form =
        decision.scores[1] > decision.scores[0] ? ImageForm::Headerless : ImageForm::CopierHeader;
    const auto chosen = static_cast<std::size_t>(decision.form);
    decision.header = candidates[chosen];
    decision.reasons = reasons[chosen].empty() ? "nothing either way" : reasons[chosen];
    return decision;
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
