#include "image/ornates.h"

#include "archive/byte_stream.h"
#include "archive/palette.h"
#include "archive/version_profile.h"
#include "image/item_image.h"
#include "platform/file.h"

#include <cstdio>

namespace {

// What sets the two kinds apart; the stage's walk is the same for both. A wall ornate has one
// group of pictures, a floor ornate three; picture j of group v of ornate n is raw item
// firstItem + 2 * groups * n + 2v + j and uses record records[v][j] of the ornate's set.
struct OrnateKind {
    OutputFolder folder;
    std::uint32_t count;
    std::uint32_t groups;
    std::uint32_t recordsPerSet;
    std::uint32_t firstItem;
    const std::uint32_t (*records)[kOrnatePictures];
    std::uint32_t (VersionProfile::*indexOffset)() const;
    std::uint32_t (VersionProfile::*tableOffset)() const;
};

constexpr OrnateKind kWalls = {OutputFolder::WallOrnates,
                               kWallOrnateCount,
                               1,
                               kWallRecordsPerSet,
                               kFirstWallItem,
                               &WallOrnateRecords,
                               &VersionProfile::wallOrnateIndexOffset,
                               &VersionProfile::wallOrnateTableOffset};
constexpr OrnateKind kFloors = {OutputFolder::FloorOrnates,
                                kFloorOrnateCount,
                                kFloorGroups,
                                kFloorRecordsPerSet,
                                kFirstFloorItem,
                                FloorOrnateRecords,
                                &VersionProfile::floorOrnateIndexOffset,
                                &VersionProfile::floorOrnateTableOffset};

// Wall pictures are named NN.J.bmp, floor pictures MM.V.J.bmp.
void PictureName(char (&name)[32], const OrnateKind& kind, std::uint32_t n, std::uint32_t v,
                 std::uint32_t j) {
    if (kind.groups == 1)
        std::snprintf(name, sizeof name, "%02u.%u.bmp", n, j);
    else
        std::snprintf(name, sizeof name, "%02u.%u.%u.bmp", n, v, j);
}

// Reads one picture's record and hands the picture on. The set index is read anew for every
// picture and every read follows an absolute seek. Reads are not tested: a missing byte counts as
// -1, so a missing set index reads the record one set before the table, and a missing width or
// height asks for a picture of width -2 or height -1, which gets no file.
void ExportOrnatePicture(platform::File& rom, FileByteStream& romBytes, const OrnateKind& kind,
                         const VersionProfile& profile, std::uint32_t ornate, std::uint32_t record,
                         std::uint32_t item, const PathBuffer& rawFolder, const PathBuffer& output,
                         StageReport* report, const PictureOutput* pictures) {
    rom.Seek(std::int64_t{(profile.*kind.indexOffset)()} + kCopierHeaderSize + ornate);
    const std::int64_t set = romBytes.Get();
    rom.Seek(std::int64_t{(profile.*kind.tableOffset)()} + kCopierHeaderSize +
             set * kind.recordsPerSet * kOrnateRecordSize + record * kOrnateRecordSize);
    const OrnateRecord size = ReadOrnateRecord(romBytes);
    rom.ThrowIfReadFailed();
    ExportItemImage(ItemImageRequest{rawFolder, item, 2 * size.widthBytes, size.height,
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
    const OrnateKind& kind = walls ? kWalls : kFloors;
    PathBuffer kindFolder = folder;
    kindFolder.Join(OutputFolderName(kind.folder));
    folder.Join(OutputFolderName(OutputFolder::Raw));
    if (const FolderResult made = EnsureFolder(kindFolder.Text()); !made)
        return FailStage(report, StageFailure::FolderNotCreated, made.error);

    FileByteStream romBytes(rom->Stream());
    char name[32];
    for (std::uint32_t n = 0; n < kind.count; ++n) {
        for (std::uint32_t v = 0; v < kind.groups; ++v) {
            for (std::uint32_t j = 0; j < kOrnatePictures; ++j) {
                PictureName(name, kind, n, v, j);
                PathBuffer output = kindFolder;
                output.Join(name);
                ExportOrnatePicture(*rom, romBytes, kind, *profile, n, kind.records[v][j],
                                    kind.firstItem + 2 * kind.groups * n + 2 * v + j, folder,
                                    output, report, pictures);
            }
        }
    }
    return true;
}
