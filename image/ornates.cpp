#include "image/ornates.h"

#include "archive/byte_stream.h"
#include "archive/palette.h"
#include "archive/version_profile.h"
#include "image/item_image.h"
#include "platform/file.h"

#include <cstdio>

namespace {

// Wall pictures are named NN.J.bmp, floor pictures MM.V.J.bmp.
void PictureName(char (&name)[32], bool walls, const OrnatePicture& picture) {
    if (walls)
        std::snprintf(name, sizeof name, "%02u.%u.bmp", picture.ornate, picture.picture);
    else
        std::snprintf(name, sizeof name, "%02u.%u.%u.bmp", picture.ornate, picture.group,
                      picture.picture);
}

// Reads one picture's record and hands the picture on. The set index is read anew for every
// picture and every read follows an absolute seek. Reads are not tested: a missing byte counts as
// -1, so a missing set index reads the record one set before the table, and a missing width or
// height asks for a picture of width -2 or height -1, which gets no file.
void ExportOrnatePicture(platform::File& rom, FileByteStream& romBytes,
                         const OrnatePicture& picture, const PathBuffer& rawFolder,
                         const PathBuffer& output, StageReport* report,
                         const PictureOutput* pictures) {
    rom.Seek(picture.indexOffset);
    const std::int64_t set = romBytes.Get();
    rom.Seek(picture.RecordOffset(set));
    const OrnateRecord size = ReadOrnateRecord(romBytes);
    rom.ThrowIfReadFailed();
    ExportItemImage(ItemImageRequest{rawFolder, picture.item, 2 * size.widthBytes, size.height,
                                     Palettes().paletteA, output.Text()},
                    report, pictures);
}

}  // namespace

OrnateRecord ReadOrnateRecord(ByteSource& recordBytes) {
    for (std::uint32_t skipped = 0; skipped < kOrnateWidthByte; ++skipped) recordBytes.Get();
    OrnateRecord record;
    record.widthBytes = recordBytes.Get();
    record.height = recordBytes.Get();
    return record;
}

bool ExtractOrnates(platform::File* rom, PathBuffer folder, bool walls,
                    const VersionProfile* profile, StageReport* report,
                    const PictureOutput* pictures) {
    PathBuffer kindFolder = folder;
    kindFolder.Join(
        OutputFolderName(walls ? OutputFolder::WallOrnates : OutputFolder::FloorOrnates));
    folder.Join(OutputFolderName(OutputFolder::Raw));
    if (const FolderResult made = EnsureFolder(kindFolder.Text()); !made)
        return FailStage(report, StageFailure::FolderNotCreated, made.error);

    FileByteStream romBytes(rom->Stream());
    ForEachOrnatePicture(walls, *profile, [&](const OrnatePicture& picture) {
        char name[32];
        PictureName(name, walls, picture);
        PathBuffer output = kindFolder;
        output.Join(name);
        ExportOrnatePicture(*rom, romBytes, picture, folder, output, report, pictures);
    });
    return true;
}
