// Stage 2: the creature pictures, Creatures/CC.V.bmp.
#pragma once

#include "base/output_folders.h"
#include "base/path_buffer.h"

class VersionProfile;
struct PictureOutput;
namespace platform {
class File;
}

#include <cstdint>

inline constexpr std::uint32_t kCreatureCount = 27;
inline constexpr std::uint32_t kCreatureRecordSize = 12;
// A creature's first picture is this raw item plus the first-item byte of its record.
inline constexpr std::uint32_t kFirstCreatureItem = 373;

inline constexpr int kCreatureViewSlots = 4;
inline constexpr int kCreatureSizePairs = 3;

// One creature's record: byte 0 the first-item byte; bytes 4 + 2h and 5 + 2h the width in bytes
// (two pixels each) and the height of size pair h.
struct CreatureRecord {
    struct SizePair {
        std::uint8_t widthBytes;
        std::uint8_t height;
    };
    std::uint8_t firstItem;
    SizePair pairs[kCreatureSizePairs];

    static CreatureRecord Parse(const std::uint8_t (&bytes)[kCreatureRecordSize]) {
        CreatureRecord record{bytes[0], {}};
        for (int h = 0; h < kCreatureSizePairs; ++h)
            record.pairs[h] = {bytes[4 + 2 * h], bytes[5 + 2 * h]};
        return record;
    }
    // A size pair exists when its width is not zero.
    bool HasPair(int h) const { return pairs[h].widthBytes != 0; }
};

// The size pair that gives each view slot its width and height: slot 2 shares pair 0.
inline constexpr int CreatureViewPairs[kCreatureViewSlots] = {0, 1, 0, 2};

// Each view slot's position among the creature's consecutive pictures, by whether size pair 1
// and size pair 2 exist (their widths are not zero); -1 where the slot has no picture. Pair 1
// brings slots 1 and 2, pair 2 slot 3. Only used when pair 0 exists.
inline constexpr int CreatureViewOffsets[2][2][kCreatureViewSlots] = {
    {{0, -1, -1, -1}, {0, -1, -1, 1}},
    {{0, 1, 2, -1}, {0, 1, 2, 3}},
};

// Calls visit(slot, item, pair) for every picture a creature's record gives it: the view slot, its
// raw item and the size pair that sizes it. Without size pair 0 the creature has no pictures,
// whatever the other pairs hold.
template <class Visit>
void ForEachCreatureView(const CreatureRecord& record, Visit visit) {
    if (!record.HasPair(0)) return;
    const int(&offsets)[kCreatureViewSlots] =
        CreatureViewOffsets[record.HasPair(1)][record.HasPair(2)];
    for (int slot = 0; slot < kCreatureViewSlots; ++slot) {
        if (offsets[slot] < 0) continue;
        visit(slot,
              kFirstCreatureItem + record.firstItem + static_cast<std::uint32_t>(offsets[slot]),
              record.pairs[CreatureViewPairs[slot]]);
    }
}

bool ExtractCreatures(platform::File* rom, PathBuffer folder, const VersionProfile* profile,
                      StageReport* report = nullptr, const PictureOutput* output = nullptr);
