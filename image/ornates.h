// Stages 3 and 4: wall ornate pictures (Wall_Ornates/NN.J.bmp) or floor ornate pictures
// (Floor_Ornates/MM.V.J.bmp), as the walls flag says.
#pragma once

#include "archive/version_profile.h"
#include "base/output_folders.h"
#include "base/path_buffer.h"

#include <cstdint>

class ByteSource;
struct PictureOutput;
namespace platform {
class File;
}

// Each ornate has a set index byte that picks a set of 6-byte records; bytes 4 and 5 of a record
// give a picture's width in bytes (two pixels each) and its height in rows.
inline constexpr std::uint32_t kOrnateRecordSize = 6;
inline constexpr std::uint32_t kOrnateWidthByte = 4;
inline constexpr std::uint32_t kOrnateHeightByte = 5;
inline constexpr std::uint32_t kOrnatePictures = 2;

inline constexpr std::uint32_t kWallOrnateCount = 60;
inline constexpr std::uint32_t kWallRecordsPerSet = 13;
inline constexpr std::uint32_t kFirstWallItem = 48;  // + 2n + j
// The record of wall picture j within its set; records 0 to 10 serve no picture.
inline constexpr std::uint32_t WallOrnateRecords[kOrnatePictures] = {11, 12};

inline constexpr std::uint32_t kFloorOrnateCount = 9;
inline constexpr std::uint32_t kFloorGroups = 3;
inline constexpr std::uint32_t kFloorRecordsPerSet = 9;
inline constexpr std::uint32_t kFirstFloorItem = 174;  // + 6m + 2v + j
// The record of floor picture j of group v within its set (3v + 2 - j); records 0, 3 and 6
// serve no picture.
inline constexpr std::uint32_t FloorOrnateRecords[kFloorGroups][kOrnatePictures] = {
    {2, 1}, {5, 4}, {8, 7}};

// One ornate picture as the tables place it: picture j of group v of ornate n, its raw item, where
// its set index byte lies and where its record lies in the set that byte names. Offsets count the
// copier header.
struct OrnatePicture {
    std::uint32_t ornate;
    std::uint32_t group;
    std::uint32_t picture;
    std::uint32_t item;
    std::int64_t indexOffset;
    std::int64_t recordInSet0;
    std::int64_t setBytes;

    std::int64_t RecordOffset(std::int64_t set) const { return recordInSet0 + set * setBytes; }
};

// Calls visit(const OrnatePicture&) for every wall or floor ornate picture, in the stage's order.
// A wall ornate has one group of pictures, a floor ornate three; picture j of group v of ornate n
// is raw item first + 2 * groups * n + 2v + j and uses record records[v][j] of the ornate's set.
template <class Visit>
void ForEachOrnatePicture(bool walls, const VersionProfile& profile, Visit visit);

// A picture's size as its record gives it; a byte the image lacks reads as -1.
struct OrnateRecord {
    std::int32_t widthBytes = -1;  // two pixels each
    std::int32_t height = -1;
};

// Reads the size bytes of the record the source stands at, leaving the source past them.
OrnateRecord ReadOrnateRecord(ByteSource& recordBytes);

bool ExtractOrnates(platform::File* rom, PathBuffer folder, bool walls,
                    const VersionProfile* profile, StageReport* report = nullptr,
                    const PictureOutput* pictures = nullptr);

template <class Visit>
void ForEachOrnatePicture(bool walls, const VersionProfile& profile, Visit visit) {
    const std::uint32_t count = walls ? kWallOrnateCount : kFloorOrnateCount;
    const std::uint32_t groups = walls ? 1 : kFloorGroups;
    const std::uint32_t recordsPerSet = walls ? kWallRecordsPerSet : kFloorRecordsPerSet;
    const std::uint32_t first = walls ? kFirstWallItem : kFirstFloorItem;
    const std::uint32_t(*records)[kOrnatePictures] =
        walls ? &WallOrnateRecords : FloorOrnateRecords;
    const std::int64_t index =
        std::int64_t{walls ? profile.wallOrnateIndexOffset() : profile.floorOrnateIndexOffset()} +
        kCopierHeaderSize;
    const std::int64_t table =
        std::int64_t{walls ? profile.wallOrnateTableOffset() : profile.floorOrnateTableOffset()} +
        kCopierHeaderSize;
    for (std::uint32_t n = 0; n < count; ++n)
        for (std::uint32_t v = 0; v < groups; ++v)
            for (std::uint32_t j = 0; j < kOrnatePictures; ++j)
                visit(OrnatePicture{n, v, j, first + 2 * groups * n + 2 * v + j, index + n,
                                    table + std::int64_t{records[v][j]} * kOrnateRecordSize,
                                    std::int64_t{recordsPerSet} * kOrnateRecordSize});
}
