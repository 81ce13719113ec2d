#include "extract/identify_image.h"

#include "archive/raw_items.h"
#include "archive/version_profile.h"
#include "image/creatures.h"
#include "image/ornates.h"
#include "platform/file.h"

#include <cstdio>
#include <optional>

namespace {

// Larger than any cartridge with its copier header; such a file is not read whole.
constexpr std::uint64_t kLargestImage = 16u * 1024 * 1024;
// Item numbers --info and the warnings list at most.
constexpr std::size_t kListedItems = 8;
// A version's tables fit when they name enough pictures that can be judged and nine in ten of
// those have a raw item that holds them.
constexpr unsigned kLeastJudged = 8;

// Packed item headers: pixel runs give width (byte 0) and height (byte 2); LZ gives the output
// length big-endian in bytes 2 and 3.
constexpr std::uint32_t kPixelRunType = 2;
constexpr std::uint32_t kLzType = 3;

// The image's bytes, addressed by offsets that count the copier header, present or not.
class ImageView {
public:
    ImageView(const std::vector<std::uint8_t>& bytes, std::int64_t missingPrefix)
        : bytes_(bytes), missingPrefix_(missingPrefix) {}

    // The byte at a header-counting offset, or -1 where the image has none.
    std::int32_t Byte(std::int64_t offset) const {
        const std::int64_t at = offset - missingPrefix_;
        if (at < 0 || at >= static_cast<std::int64_t>(bytes_.size())) return -1;
        return bytes_[static_cast<std::size_t>(at)];
    }
    std::int64_t End() const { return static_cast<std::int64_t>(bytes_.size()) + missingPrefix_; }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::int64_t missingPrefix_;
};

struct Directory {
    ItemRecord items[kItemCount];
};

// The item directory as the first stage reads and places it; nothing when the image ends inside it.
std::optional<Directory> ReadDirectory(const ImageView& image) {
    Directory directory;
    for (std::uint32_t i = 0; i < kItemCount; ++i) {
        const std::int32_t type = image.Byte(ItemTypeTableOffset + i);
        const std::int32_t low = image.Byte(ItemSizeTableOffset + 2 * i);
        const std::int32_t high = image.Byte(ItemSizeTableOffset + 2 * i + 1);
        if (type < 0 || low < 0 || high < 0) return std::nullopt;
        directory.items[i] = {static_cast<std::uint32_t>(type), 0,
                              static_cast<std::uint32_t>(low + 256 * high)};
    }
    PlaceItems(directory.items);
    return directory;
}

ArchiveExtent Extent(const Directory& directory, const ImageView& image) {
    const ItemRecord& last = directory.items[kItemCount - 1];
    ArchiveExtent extent;
    extent.known = true;
    extent.firstItemOffset = directory.items[0].fileOffset;
    extent.lastItemOffset = last.fileOffset;
    extent.lastItemEnd = last.fileOffset + last.storedSize;
    extent.lastItemInside = extent.lastItemEnd <= image.End();
    for (std::uint32_t i = 0; i < kItemCount; ++i) {
        // Items of a type that reads nothing, and empty ones, lose nothing to the end.
        const ItemRecord& item = directory.items[i];
        if (item.itemType > kLzType || item.storedSize == 0) continue;
        if (item.fileOffset + item.storedSize <= image.End()) continue;
        ++extent.itemsPastEnd;
        if (extent.firstPastEnd.size() < kListedItems) extent.firstPastEnd.push_back(i);
    }
    return extent;
}

// The length of an item's raw file as its header or stored size tells it, without decoding;
// -1 when the image lacks the bytes that tell it.
std::int64_t RawSize(const ItemRecord& item, const ImageView& image) {
    const std::int64_t at = item.fileOffset;
    switch (item.itemType) {
    case 0:
    case 1:
        return item.storedSize;
    case kPixelRunType: {
        const std::int32_t width = image.Byte(at), height = image.Byte(at + 2);
        return width < 0 || height < 0 ? -1 : std::int64_t{width} * height / 2;
    }
    case kLzType: {
        const std::int32_t high = image.Byte(at + 2), low = image.Byte(at + 3);
        return high < 0 || low < 0 ? -1 : std::int64_t{high} * 256 + low;
    }
    default:
        return 0;
    }
}

// Walks the pictures a version's creature and ornate tables name, as the picture stages do, and
// judges each against its raw item.
ProfileFit FitOf(const VersionProfile& profile, const Directory& directory,
                 const ImageView& image) {
    ProfileFit fit;
    auto judge = [&](std::uint32_t item, std::int32_t widthBytes, std::int32_t height) {
        ++fit.named;
        if (item >= kItemCount || widthBytes < 0 || height < 0) return;
        const std::int64_t raw = RawSize(directory.items[item], image);
        if (raw < 0) return;
        ++fit.judged;
        const std::int64_t needed = std::int64_t{widthBytes} * height;
        if (needed > 0 && raw >= needed && raw <= 2 * needed) ++fit.fitting;
    };

    const std::int64_t creatures = std::int64_t{profile.creatureTableOffset()} + kCopierHeaderSize;
    for (std::uint32_t creature = 0; creature < kCreatureCount; ++creature) {
        std::uint8_t bytes[kCreatureRecordSize];
        bool whole = true;
        for (std::uint32_t i = 0; i < kCreatureRecordSize; ++i) {
            const std::int32_t byte = image.Byte(creatures + creature * kCreatureRecordSize + i);
            whole = whole && byte >= 0;
            bytes[i] = static_cast<std::uint8_t>(byte);
        }
        if (!whole) break;
        ForEachCreatureView(CreatureRecord::Parse(bytes),
                            [&](int, std::uint32_t item, const CreatureRecord::SizePair& pair) {
                                judge(item, pair.widthBytes, pair.height);
                            });
    }
    for (const bool walls : {true, false}) {
        ForEachOrnatePicture(walls, profile, [&](const OrnatePicture& picture) {
            const std::int32_t set = image.Byte(picture.indexOffset);
            const std::int64_t record = picture.RecordOffset(set);
            judge(picture.item, set < 0 ? -1 : image.Byte(record + kOrnateWidthByte),
                  set < 0 ? -1 : image.Byte(record + kOrnateHeightByte));
        });
    }
    return fit;
}

// What a header that looks like a cartridge's names: Japan with revision 0 is "DM snes JP 1.0",
// North America is "DM snes US"; anything else is not a version this program reads.
GameVersion HeaderVersion(const CartridgeHeader& header) {
    if (header.destination == kDestinationJapan && header.revision == 0) return GameVersion::Jp;
    if (header.destination == kDestinationNorthAmerica) return GameVersion::Us;
    return GameVersion::Unknown;
}

// The verdict from what the header names and what the archive fits. The archive decides: a
// blank or odd header leaves it alone, and a header naming the other version is told as a
// disagreement. A header that names another destination or revision makes the image unknown
// even over an archive that fits, and so does an archive that fits neither version (another
// game's, whatever its header names).
void Decide(ImageIdentity& identity) {
    const bool fitsJp = identity.fit[0].Fits(), fitsUs = identity.fit[1].Fits();
    if (fitsJp != fitsUs) identity.structureVersion = fitsJp ? GameVersion::Jp : GameVersion::Us;

    if (identity.headerValid && identity.headerVersion == GameVersion::Unknown) {
        identity.headerDisagrees = identity.structureVersion != GameVersion::Unknown;
        return;
    }
    if (identity.structureVersion != GameVersion::Unknown) {
        identity.version = identity.structureVersion;
        identity.confident = true;
        identity.headerDisagrees =
            identity.headerValid && identity.headerVersion != identity.version;
        return;
    }
    // Both fit: the tables cannot tell, the header may.
    if (fitsJp && fitsUs) identity.version = identity.headerVersion;
}

}  // namespace

bool ProfileFit::Fits() const { return judged >= kLeastJudged && fitting * 10 >= judged * 9; }

std::int32_t VersionIndex(GameVersion version) {
    switch (version) {
    case GameVersion::Jp:
        return 0;
    case GameVersion::Us:
        return 1;
    case GameVersion::Unknown:
        break;
    }
    return -1;
}

const char* GameVersionName(GameVersion version) {
    switch (version) {
    case GameVersion::Jp:
        return "jp";
    case GameVersion::Us:
        return "us";
    case GameVersion::Unknown:
        break;
    }
    return "unknown";
}

GameVersion GameVersionFromName(const std::string& name) {
    if (name == "jp") return GameVersion::Jp;
    if (name == "us") return GameVersion::Us;
    return GameVersion::Unknown;
}

ImageIdentity IdentifyImage(const char* romPath) {
    ImageIdentity identity;
    platform::File file;
    if (!file.OpenForReading(romPath)) {
        identity.openError = file.OpenError();
        return identity;
    }
    try {
        const std::int64_t size = file.Size();
        identity.imageSize = size > 0 ? static_cast<std::uint64_t>(size) : 0;
        const FormDecision form = DecideImageForm(file, size);
        identity.copierHeader = form.form == ImageForm::CopierHeader;
        identity.formReasons = form.reasons;
        const CartridgeHeader& header = form.header;
        identity.headerPresent = header.present;
        identity.title = header.title;
        identity.mapMode = header.mapMode;
        identity.destination = header.destination;
        identity.revision = header.revision;
        identity.storedComplement = header.complement;
        identity.storedChecksum = header.checksum;
        identity.headerValid = header.present && header.LoRom() && header.TitlePrintable();
        if (identity.headerValid) identity.headerVersion = HeaderVersion(header);

        if (identity.imageSize > kLargestImage) {
            identity.readable = true;
            return identity;
        }
        // One read of the whole image serves the checksum and every look at the archive.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(identity.imageSize));
        file.Seek(0);
        bytes.resize(file.Read(bytes.data(), bytes.size()));

        const std::size_t romStart = identity.copierHeader ? kCopierHeaderSize : 0;
        if (bytes.size() > romStart) {
            RomChecksum checksum(bytes.size() - romStart);
            checksum.Add(bytes.data() + romStart, bytes.size() - romStart);
            identity.computedChecksum = checksum.Value();
        }
        identity.checksumComputed = true;
        identity.checksumOk = header.present && header.checksum == identity.computedChecksum &&
                              header.ChecksumPairValid();

        const ImageView image(bytes, identity.copierHeader ? 0 : kCopierHeaderSize);
        if (const auto directory = ReadDirectory(image)) {
            identity.archive = Extent(*directory, image);
            identity.fit[0] = FitOf(VersionProfileJp10(), *directory, image);
            identity.fit[1] = FitOf(VersionProfileUs(), *directory, image);
        }
        Decide(identity);
        identity.readable = true;
    } catch (const platform::FileError& error) {
        identity.readError = error.what();
    }
    return identity;
}

std::string EscapedTitle(const std::string& title) {
    std::string escaped;
    for (const char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E && byte != '\\') {
            escaped += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            escaped += code;
        }
    }
    return escaped;
}
