#include "extract/archive_fit.h"

#include "archive/raw_items.h"
#include "archive/version_profile.h"
#include "extract/run_message.h"
#include "image/creatures.h"
#include "image/ornates.h"

#include <optional>

namespace {

// How much of a version's tables must fit, against what chance gives. Measured over 8,000
// readings of random bytes, 0.2% of the judged pictures fit on average and 1.5% at most; over a
// real archive read with random bytes for tables (another game's tables, or a version's read at
// the wrong offsets), 1.4% on average and 4.3% at most; the other version's tables over the sample
// image fit none of 174.
// - The archive alone confirms a version when half of the judged pictures fit, at least 8 judged:
//   over ten times the most seen by chance, and with only 8 judged, chance at 4.3% reaches 4 of
//   them about once in 5,000. A damaged or modified image of the version (nine in ten fitting, or
//   fewer) stays well above it. The old bar, nine in ten, refused such images.
// - A cartridge header that names the version is believed when a fifth of the judged pictures
//   fit, at least 4 of them: still over four times the most seen by chance.
constexpr unsigned kLeastJudged = 8;
constexpr unsigned kConfirmingShare = 2;  // one in 2
constexpr unsigned kBackingShare = 5;     // one in 5
constexpr unsigned kLeastBacking = 4;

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
        if (item.itemType > static_cast<std::uint32_t>(ItemType::Lz) || item.storedSize == 0)
            continue;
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
    // Packed item headers: pixel runs give width (byte 0) and height (byte 2); LZ gives the output
    // length big-endian in bytes 2 and 3. Type codes come from a table of bytes.
    switch (static_cast<ItemType>(item.itemType)) {
    case ItemType::Stored:
    case ItemType::StoredToo:
        return item.storedSize;
    case ItemType::PixelRuns: {
        const std::int32_t width = image.Byte(at), height = image.Byte(at + 2);
        return width < 0 || height < 0 ? -1 : std::int64_t{width} * height / 2;
    }
    case ItemType::Lz: {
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

}  // namespace

bool ProfileFit::Fits() const {
    return judged >= kLeastJudged && kConfirmingShare * fitting >= judged;
}

bool ProfileFit::BeatsChance() const {
    return judged >= kLeastJudged && fitting >= kLeastBacking && kBackingShare * fitting >= judged;
}

GameVersion ArchiveFit::FitsAlone() const {
    if (jp.Fits() == us.Fits()) return GameVersion::Unknown;
    return jp.Fits() ? GameVersion::Jp : GameVersion::Us;
}

ArchiveReading ReadArchive(const ImageView& image) {
    ArchiveReading reading;
    const std::optional<Directory> directory = ReadDirectory(image);
    if (!directory) return reading;
    reading.extent = Extent(*directory, image);
    reading.fit.jp = FitOf(VersionProfileJp10(), *directory, image);
    reading.fit.us = FitOf(VersionProfileUs(), *directory, image);
    return reading;
}
