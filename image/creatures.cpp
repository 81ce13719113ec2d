#include "image/creatures.h"

#include "archive/palette.h"
#include "archive/version_profile.h"
#include "image/item_image.h"
#include "platform/file.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kCreatureNamePattern = "%02u.%1u.bmp";

}  // namespace

bool ExtractCreatures(platform::File* rom, PathBuffer folder, const VersionProfile* profile,
                      StageReport* report, const PictureOutput* output) {
    PathBuffer creaturesFolder = folder;
    creaturesFolder.Join(OutputFolderName(OutputFolder::Creatures));
    folder.Join(OutputFolderName(OutputFolder::Raw));
    if (const FolderResult made = EnsureFolder(creaturesFolder.Text()); !made)
        return FailStage(report, StageFailure::FolderNotCreated, made.error);

    // The one seek: the records follow one another and nothing else moves the image's position.
    rom->Seek(profile->creatureTableOffset() + kCopierHeaderSize);
    for (std::uint32_t creature = 0; creature < kCreatureCount; ++creature) {
        std::uint8_t bytes[kCreatureRecordSize];
        if (rom->Read(bytes, sizeof bytes) < sizeof bytes)
            return FailStage(report, StageFailure::CreatureTableCut);
        const CreatureRecord record = CreatureRecord::Parse(bytes);

        // Without size pair 0 the creature has no pictures, whatever the other pairs hold.
        if (!record.HasPair(0)) continue;
        const int(&offsets)[kCreatureViewSlots] = CreatureViewOffsets[record.HasPair(1)][record.HasPair(2)];

        for (int slot = 0; slot < kCreatureViewSlots; ++slot) {
            if (offsets[slot] < 0) continue;
            const CreatureRecord::SizePair& pair = record.pairs[CreatureViewPairs[slot]];
            char name[32];
            std::snprintf(name, sizeof name, kCreatureNamePattern, creature,
                          static_cast<unsigned>(slot));
            PathBuffer path = creaturesFolder;
            path.Join(name);
            ExportItemImage(ItemImageRequest{folder,
                                             kFirstCreatureItem + record.firstItem +
                                                 static_cast<std::uint32_t>(offsets[slot]),
                                             2 * pair.widthBytes, pair.height,
                                             Palettes().paletteA, path.Text()},
                            report, output);
        }
    }
    return true;
}
