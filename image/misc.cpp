#include "image/misc.h"

#include "archive/palette.h"
#include "image/item_image.h"

#include <cstdio>

namespace {

// The name is the raw item's number, so each bitmap names the raw file it was made from.
constexpr const char* kMiscNamePattern = "%03u.bmp";

template <std::size_t N>
void ExportList(const MiscImageEntry (&list)[N], const std::uint32_t* palette,
                PaletteName paletteName, const PathBuffer& rawFolder, const PathBuffer& miscFolder,
                StageReport* report, const PictureOutput* output) {
    for (const MiscImageEntry& entry : list) {
        char name[16];
        std::snprintf(name, sizeof name, kMiscNamePattern, entry.itemNumber);
        PathBuffer path = miscFolder;
        path.Join(name);
        ExportItemImage(ItemImageRequest{rawFolder, entry.itemNumber, entry.width, entry.height,
                                         palette, path.Text(), paletteName},
                        report, output);
    }
}

}  // namespace

// The image is not read: items, sizes and palettes all come from the built-in lists.
bool ExtractMisc(platform::File*, PathBuffer folder, StageReport* report,
                 const PictureOutput* output) {
    PathBuffer miscFolder = folder;
    miscFolder.Join(OutputFolderName(OutputFolder::Misc));
    folder.Join(OutputFolderName(OutputFolder::Raw));
    if (const FolderResult made = EnsureFolder(miscFolder.Text()); !made)
        return FailStage(report, StageFailure::FolderNotCreated, made.error);

    ExportList(MiscImagesPaletteA, Palettes().paletteA, PaletteName::A, folder, miscFolder, report,
               output);
    ExportList(MiscImagesPaletteB, Palettes().paletteB, PaletteName::B, folder, miscFolder, report,
               output);
    return true;
}
