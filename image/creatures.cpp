/*
 * Writes every creature picture the ROM's creature table describes. One seek reaches the table
 * past the copier header, and each 12-byte record is then read in turn and parsed. Each of a
 * record's view pictures is rendered from its raw item in the Raw folder into the Creatures
 * folder. Only a folder that cannot be made or a cut table ends the stage early.
 */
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
    // The Creatures path is copied from folder before folder becomes the Raw folder, so the two
    // folders sit side by side.
    folder.Join(OutputFolderName(OutputFolder::Raw));
    if (const FolderResult made = EnsureFolder(creaturesFolder.Text()); !made)
        return FailStage(report, StageFailure::FolderNotCreated, made.error);

    // The one seek: the records follow one another and nothing else moves the image's position.
    rom->Seek(profile->creatureTableOffset() + kCopierHeaderSize);
    for (std::uint32_t creature = 0; creature < kCreatureCount; ++creature) {
        std::uint8_t bytes[kCreatureRecordSize];
        // A record cut short by the end of the image ends the stage, after the records before it
        // have already been exported.
        if (rom->Read(bytes, sizeof bytes) < sizeof bytes)
            return FailStage(report, StageFailure::CreatureTableCut);
        ForEachCreatureView(
            CreatureRecord::Parse(bytes),
            [&](int slot, std::uint32_t item, const CreatureRecord::SizePair& pair) {
                char name[32];
                // Creature 5, slot 3 gives 05.3.bmp.
                std::snprintf(name, sizeof name, kCreatureNamePattern, creature,
                              static_cast<unsigned>(slot));
                PathBuffer path = creaturesFolder;
                path.Join(name);
                // The record counts width in bytes of two pixels, and the request wants pixels.
                ExportItemImage(ItemImageRequest{folder, item, 2 * pair.widthBytes, pair.height,
                                                 Palettes().paletteA, path.Text()},
                                report, output);
            });
    }
    // A picture that fails to export neither stops the loop nor changes this result.
    return true;
}
