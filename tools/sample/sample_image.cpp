/*
 * Builds a complete sample cartridge image for one game version from generated art, sounds and
 * filler. Pictures are drawn first into a map keyed by item number, which rejects any item drawn
 * twice. Each item then gets a handling and stored bytes, sounds and filler take the numbers left
 * over, and PlaceItems assigns the file offsets. ImageWriter lays down the item tables and data,
 * the version's palettes and ornate tables at the profile's offsets, and the cartridge header,
 * throwing whenever two owners disagree about a byte. The checksum is summed last over the
 * finished ROM and patched in, and the result also carries each item's type and the pixels of
 * every picture drawn.
 */
#include "tools/sample/sample_image.h"

#include "tools/sample/art.h"
#include "tools/sample/sounds.h"

#include "archive/raw_items.h"
#include "archive/version_profile.h"
#include "extract/image_form.h"
#include "image/creatures.h"
#include "image/misc.h"
#include "image/ornates.h"
#include "pack/brr_encoder.h"
#include "pack/lz_packer.h"
#include "pack/pixel_run_packer.h"
#include "sound/sounds.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <string>

namespace sample {

namespace {

constexpr std::uint32_t kWallSetBytes = kWallRecordsPerSet * kOrnateRecordSize;    // 78
constexpr std::uint32_t kFloorSetBytes = kFloorRecordsPerSet * kOrnateRecordSize;  // 54

// The cartridge header's fixed values: 21 bytes of title, padded with spaces.
constexpr char kCartridgeTitle[] = "QUILLMERE SAMPLE KEEP";
// Fails to compile unless the title is exactly the field's length, so no padding is ever written.
static_assert(sizeof kCartridgeTitle - 1 == kCartridgeTitleLength);
constexpr std::uint8_t kLoRomMapMode = 0x20;
constexpr std::uint8_t kRomOnly = 0x00;
constexpr std::uint16_t kResetVector = 0x8000;

// Item handlings as the archive's type table codes them.
constexpr auto kStored = static_cast<std::uint8_t>(ItemType::Stored);
constexpr auto kStoredToo = static_cast<std::uint8_t>(ItemType::StoredToo);
constexpr auto kPixelRuns = static_cast<std::uint8_t>(ItemType::PixelRuns);
constexpr auto kLz = static_cast<std::uint8_t>(ItemType::Lz);
// Types the extraction has no handling for: their items come out empty.
constexpr std::uint8_t kUnhandledTypes[] = {7, 4, 5, 9};

// A zero width marks a creature view as absent.
struct Size {
    int width = 0;
    int height = 0;
};

// ---- creatures ----

struct CreatureDesign {
    CreatureKind kind;
    int variant;
    Size front;   // size pair 0: views 0 and 2
    Size side;    // size pair 1: views 1 and 2 exist when set
    Size attack;  // size pair 2: view 3 exists when set
};

// Each design yields a front view, side and back views when side has a width, and an attack view
// when attack has a width: Slime 0 takes four items, Spider 0 two and Mushroom 0 one.
constexpr CreatureDesign kCreatures[kCreatureCount] = {
    {CreatureKind::Slime, 0, {32, 24}, {28, 24}, {32, 32}},
    {CreatureKind::Bat, 0, {48, 32}, {32, 32}, {}},
    {CreatureKind::Skeleton, 0, {32, 64}, {24, 64}, {40, 64}},
    {CreatureKind::Ghost, 0, {40, 48}, {32, 48}, {56, 48}},
    {CreatureKind::Spider, 0, {56, 40}, {}, {56, 48}},
    {CreatureKind::Worm, 0, {40, 56}, {40, 56}, {40, 64}},
    {CreatureKind::Eye, 0, {40, 40}, {32, 40}, {}},
    {CreatureKind::Golem, 0, {56, 72}, {40, 72}, {64, 72}},
    {CreatureKind::Knight, 0, {40, 72}, {32, 72}, {48, 72}},
    {CreatureKind::Dragon, 0, {80, 72}, {64, 72}, {80, 80}},
    {CreatureKind::Rat, 0, {32, 24}, {40, 24}, {}},
    {CreatureKind::Mushroom, 0, {32, 40}, {}, {}},
    {CreatureKind::Wizard, 0, {32, 64}, {28, 64}, {40, 64}},
    {CreatureKind::Scorpion, 0, {56, 40}, {}, {56, 48}},
    {CreatureKind::Plant, 0, {40, 56}, {}, {40, 56}},
    {CreatureKind::Mummy, 0, {32, 64}, {28, 64}, {40, 64}},
    {CreatureKind::Slime, 1, {24, 18}, {}, {}},
    {CreatureKind::Bat, 1, {40, 28}, {28, 28}, {}},
    {CreatureKind::Skeleton, 1, {32, 64}, {24, 64}, {40, 64}},
    {CreatureKind::Ghost, 1, {40, 48}, {32, 48}, {}},
    {CreatureKind::Spider, 1, {40, 28}, {}, {40, 36}},
    {CreatureKind::Worm, 1, {32, 48}, {}, {}},
    {CreatureKind::Eye, 1, {48, 48}, {40, 48}, {48, 48}},
    {CreatureKind::Golem, 1, {56, 72}, {40, 72}, {}},
    {CreatureKind::Knight, 1, {40, 72}, {32, 72}, {48, 72}},
    {CreatureKind::Mushroom, 1, {24, 32}, {24, 32}, {}},
    {CreatureKind::Dragon, 1, {96, 80}, {72, 80}, {96, 88}},
};

// ---- ornates ----

// A wall record set as the walls read it: record 11 for picture 0, record 12 for picture 1.
struct WallSet {
    // The set's position in the wall table; its records start kWallSetBytes times this value past
    // the table's start.
    std::uint8_t index;
    Size front;
    Size side;
};

// Sets 8 to 13 are not used: their records 11 and 12 would lie inside the floor sets, which
// start 624 bytes (eight wall sets) after the wall table.
constexpr WallSet kWallSets[] = {
    {0, {16, 40}, {8, 40}},   {1, {32, 24}, {16, 24}},  {2, {16, 16}, {8, 16}},
    {3, {24, 48}, {12, 48}},  {4, {32, 32}, {16, 32}},  {5, {24, 28}, {12, 28}},
    {6, {40, 56}, {20, 56}},  {7, {48, 32}, {24, 32}},  {14, {8, 48}, {4, 48}},
    {15, {24, 16}, {12, 16}}, {16, {56, 40}, {28, 40}},
};

// Indexed by wall kind, that is n modulo kWallKinds; every value must appear in kWallSets or
// WallSetOf throws.
constexpr std::uint8_t kWallSetOfKind[] = {
    0, 0, 1, 0,  0, 2,  2, 2,  5, 3,   // Torch .. Banner
    4, 7, 6, 1,  3, 14, 4, 4,  5, 15,  // Shield .. Vent
    4, 2, 2, 14, 2, 7,  5, 15, 0, 16,  // Moss .. Tapestry
};
// Must match the number of entries in kWallSetOfKind.
constexpr int kWallKinds = 30;

// Floor sets: for each group (near, middle, far) the sizes of picture 0 and picture 1.
struct FloorSet {
    Size pictures[kFloorGroups][kOrnatePictures];
};

constexpr FloorSet kFloorSets[] = {
    {{{{64, 20}, {48, 18}}, {{44, 14}, {32, 12}}, {{28, 8}, {20, 8}}}},
    {{{{48, 16}, {36, 14}}, {{32, 11}, {24, 10}}, {{20, 7}, {16, 6}}}},
    {{{{56, 18}, {40, 16}}, {{40, 12}, {28, 11}}, {{24, 8}, {18, 7}}}},
    {{{{40, 14}, {30, 12}}, {{28, 10}, {20, 9}}, {{18, 6}, {14, 6}}}},
};

// A set index, 0 to 3, into kFloorSets for each floor ornate.
constexpr std::uint8_t kFloorSetOfKind[kFloorOrnateCount] = {0, 1, 1, 2, 2, 1, 3, 1, 3};

// A linear search by set number; an index that is not listed, such as 8, throws logic_error.
const WallSet& WallSetOf(std::uint8_t index) {
    for (const WallSet& set : kWallSets)
        if (set.index == index) return set;
    throw std::logic_error("wall set not defined");
}

// ---- the items ----

struct Item {
    std::uint8_t type = kStored;
    // The bytes exactly as they are written into the image and counted in the size table.
    std::vector<std::uint8_t> stored;
};

// Chooses a picture's handling by its item number, so that every handling occurs among the
// pictures: mostly pixel runs, some LZ, some stored as they are.
std::uint8_t PictureHandling(std::uint32_t item) {
    // Worked case: item 12 is LZ, item 9 is stored and item 7 is pixel runs.
    if (item % 6 == 0) return kLz;
    if (item % 6 == 3) return kStored;
    return kPixelRuns;
}

// LZ and stored items carry the packed rows, two pixels a byte, while pixel runs work from the
// unpacked pixels and the canvas size.
Item PictureItem(std::uint32_t item, const Canvas& canvas) {
    const std::uint8_t type = PictureHandling(item);
    switch (type) {
    case kLz:
        return {type, pack::PackLz(canvas.PackedRows())};
    case kStored:
        return {type, canvas.PackedRows()};
    default:
        return {type, pack::PackPixelRuns(canvas.Pixels(), canvas.Width(), canvas.Height())};
    }
}

// The characters' bytes, with no terminator.
std::vector<std::uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

// A maze of 32 x 32 cells: walls round the edge, rooms joined by corridors.
std::vector<std::uint8_t> LevelMap(int level) {
    constexpr int kSide = 32;
    // Cell values are 1 for wall, 0 for open and 2 for the stairs.
    std::vector<std::uint8_t> cells(kSide * kSide, 1);
    // Clamps to cells 1 to 30, inclusive at both ends, so the border ring always stays 1.
    auto carve = [&](int x0, int y0, int x1, int y1, std::uint8_t cell) {
        for (int y = std::max(1, y0); y <= std::min(kSide - 2, y1); ++y)
            for (int x = std::max(1, x0); x <= std::min(kSide - 2, x1); ++x)
                cells[y * kSide + x] = cell;
    };
    // px and py track the previous room's corner, from which each corridor starts.
    int px = 2 + level % 5;
    int py = 2 + level % 3;
    for (int room = 0; room < 6; ++room) {
        // Six rooms at positions derived from the level; level 0 starts its first room at (2, 2),
        // spanning 4 x 3 cells.
        const int x = 2 + (level * 7 + room * 11) % 24;
        const int y = 2 + (level * 5 + room * 13) % 24;
        carve(x, y, x + 3 + room % 3, y + 2 + level % 3, 0);
        // Joins the previous corner to this room with a horizontal run along the old row, then a
        // vertical run along the new column.
        carve(std::min(px, x), py, std::max(px, x), py, 0);
        carve(x, std::min(py, y), x, std::max(py, y), 0);
        px = x;
        py = y;
    }
    // The stairs go at the last room's corner.
    cells[py * kSide + px] = 2;  // stairs
    return cells;
}

// Contents for the items no table names: texts, maps, small tables and items of types without
// a handling.
Item FillerItem(std::uint32_t item) {
    static const char* const kTexts[] = {
        "THE GATE OPENS ONLY TO THOSE WHO CARRY THE SILVER KEY.",
        "HERE LIES THE SAMPLE KEEP. NOTHING IN IT IS BORROWED.",
        "A COLD WIND BLOWS FROM THE STAIRS BELOW.",
        "THE FOUNTAIN RESTORES THOSE WHO DRINK FROM IT.",
        "WELCOME TO QUILLMERE. EVERY PICTURE AND SOUND IN THIS IMAGE WAS MADE BY ITS GENERATOR.",
    };
    // Five kinds of content in turn, chosen by the item number modulo 5.
    switch (item % 5) {
    case 0: {
        std::string text;
        for (int repeat = 0; repeat < 3; ++repeat)
            text += std::string(kTexts[(item / 5 + repeat) % 5]) + '\n';
        return {kLz, pack::PackLz(TextBytes(text))};
    }
    case 1: {
        // 16 to 63 bytes of a linear pattern, stored as they are.
        std::vector<std::uint8_t> table(16 + item % 48);
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = static_cast<std::uint8_t>((item * 31 + i * 7) & 0xFF);
        return {kStoredToo, table};
    }
    case 2:
        return {kLz, pack::PackLz(LevelMap(static_cast<int>(item)))};
    case 3: {
        // 8 to 31 copies of the item's low byte, under each of the unhandled types in turn.
        std::vector<std::uint8_t> bytes(8 + item % 24, static_cast<std::uint8_t>(item & 0xFF));
        return {kUnhandledTypes[(item / 5) % std::size(kUnhandledTypes)], bytes};
    }
    default: {
        // 32 bytes, or an empty item when the number is also a multiple of 7, such as 14, so empty
        // items occur too.
        std::vector<std::uint8_t> table(item % 7 == 0 ? 0 : 32);
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = static_cast<std::uint8_t>(i * item);
        return {kStored, table};
    }
    }
}

// Fails generation when two tables would claim the same byte: the ROM holds one value a byte.
class ImageWriter {
public:
    explicit ImageWriter(std::size_t size) : bytes_(size, 0), owner_(size, nullptr) {}

    void Put(std::uint32_t fileOffset, const std::vector<std::uint8_t>& bytes, const char* owner) {
        // The range check runs before any byte is written, so a failing call leaves the image
        // unchanged.
        if (fileOffset + bytes.size() > bytes_.size())
            throw std::logic_error(std::string(owner) + " past the image's end");
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char*& current = owner_[fileOffset + i];
            // A byte held by another owner may be written again only with the same value, while
            // the same owner may overwrite it freely; owners are compared by pointer, not by text.
            if (current && current != owner && bytes_[fileOffset + i] != bytes[i])
                throw std::logic_error(std::string(owner) + " overlaps " + current);
            // The last writer becomes the byte's owner.
            current = owner;
            bytes_[fileOffset + i] = bytes[i];
        }
    }
    // Low byte first.
    void Put16(std::uint32_t fileOffset, std::uint16_t value, const char* owner) {
        Put(fileOffset,
            {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)},
            owner);
    }
    // Moves the bytes out, leaving the writer's buffer in a moved-from state.
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<const char*> owner_;
};

// Each colour word is written low byte first.
std::vector<std::uint8_t> ColourBytes(const std::vector<std::uint16_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t word : words) {
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return bytes;
}

// Six bytes: x, y, two zeros, half the width and the height; a width of 24 is stored as 12.
std::vector<std::uint8_t> OrnateRecord(std::uint8_t x, std::uint8_t y, Size size) {
    return {x,
            y,
            0,
            0,
            static_cast<std::uint8_t>(size.width / 2),
            static_cast<std::uint8_t>(size.height)};
}

}  // namespace

// The first picture with that item number, or nullptr when none was drawn.
const DrawnPicture* SampleImage::Picture(std::uint32_t item) const {
    for (const DrawnPicture& picture : pictures)
        if (picture.item == item) return &picture;
    return nullptr;
}

SampleImage BuildSampleImage(Game game) {
    // Both profiles are built so that the reference can bind to whichever one the game selects.
    const VersionProfileJp10 jp;
    const VersionProfileUs us;
    const VersionProfile& profile = game == Game::Jp ? static_cast<const VersionProfile&>(jp) : us;

    std::map<std::uint32_t, Canvas> drawn;
    // Keyed by item number, so that duplicates throw and the pictures come out in ascending item
    // order.
    auto draw = [&](std::uint32_t item, Canvas canvas) {
        if (!drawn.emplace(item, std::move(canvas)).second)
            throw std::logic_error("item " + std::to_string(item) + " drawn twice");
    };

    // Creatures: consecutive items from 373 on, views in slot order.
    std::vector<std::uint8_t> creatureTable;
    // Creature items are handed out in design order, with no gaps between creatures.
    std::uint32_t nextCreatureItem = kFirstCreatureItem;
    for (const CreatureDesign& design : kCreatures) {
        // first becomes the record's first byte, relative to kFirstCreatureItem, so it must fit in
        // a byte.
        const std::uint32_t first = nextCreatureItem;
        std::vector<std::pair<CreatureView, Size>> views = {{CreatureView::Front, design.front}};
        if (design.side.width) {
            views.push_back({CreatureView::Side, design.side});
            // The back view reuses the front size.
            views.push_back({CreatureView::Back, design.front});
        }
        if (design.attack.width) views.push_back({CreatureView::Attack, design.attack});
        for (const auto& [view, size] : views)
            draw(nextCreatureItem++,
                 DrawCreature(design.kind, design.variant, view, size.width, size.height));
        // Sizes are stored as half the width and the height; absent views give 0 and 0.
        const std::uint8_t record[kCreatureRecordSize] = {
            static_cast<std::uint8_t>(first - kFirstCreatureItem),
            static_cast<std::uint8_t>(design.kind),
            static_cast<std::uint8_t>(design.variant),
            0,
            static_cast<std::uint8_t>(design.front.width / 2),
            static_cast<std::uint8_t>(design.front.height),
            static_cast<std::uint8_t>(design.side.width / 2),
            static_cast<std::uint8_t>(design.side.height),
            static_cast<std::uint8_t>(design.attack.width / 2),
            static_cast<std::uint8_t>(design.attack.height),
            0,
            0};
        creatureTable.insert(creatureTable.end(), std::begin(record), std::end(record));
    }

    // Wall ornates: two pictures each, sized by their set's records 11 and 12.
    std::vector<std::uint8_t> wallIndex;
    for (std::uint32_t n = 0; n < kWallOrnateCount; ++n) {
        // Kinds repeat every 30 ornates, and variants shift with both n / 30 and n % 4: ornate 33
        // is kind 3, variant 2, in set 0, drawn as items kFirstWallItem + 66 and + 67.
        const auto kind = static_cast<WallOrnateKind>(n % kWallKinds);
        const int variant = static_cast<int>(n / kWallKinds + n % 4);
        const std::uint8_t setIndex = kWallSetOfKind[n % kWallKinds];
        const WallSet& set = WallSetOf(setIndex);
        // The index table gets the set number, one byte for each ornate.
        wallIndex.push_back(setIndex);
        draw(kFirstWallItem + 2 * n,
             DrawWallOrnate(kind, variant, 0, set.front.width, set.front.height));
        draw(kFirstWallItem + 2 * n + 1,
             DrawWallOrnate(kind, variant, 1, set.side.width, set.side.height));
    }

    // Floor ornates: three groups of two pictures each.
    std::vector<std::uint8_t> floorIndex;
    for (std::uint32_t m = 0; m < kFloorOrnateCount; ++m) {
        const std::uint8_t setIndex = kFloorSetOfKind[m];
        floorIndex.push_back(setIndex);
        for (std::uint32_t v = 0; v < kFloorGroups; ++v)
            for (std::uint32_t j = 0; j < kOrnatePictures; ++j) {
                const Size size = kFloorSets[setIndex].pictures[v][j];
                // Six consecutive items per floor ornate, at 6m + 2v + j: ornate 1's far picture 1
                // (v 2, j 1) is item kFirstFloorItem + 11.
                draw(kFirstFloorItem + 6 * m + 2 * v + j,
                     DrawFloorOrnate(static_cast<FloorOrnateKind>(m), static_cast<int>(v),
                                     static_cast<int>(j), size.width, size.height));
            }
    }

    // Misc pictures go at the item numbers their tables give, and any clash with an earlier item
    // throws in draw.
    for (const MiscImageEntry& entry : MiscImagesPaletteA)
        draw(entry.itemNumber, DrawMisc(entry.itemNumber, entry.width, entry.height));
    for (const MiscImageEntry& entry : MiscImagesPaletteB)
        draw(entry.itemNumber, DrawMisc(entry.itemNumber, entry.width, entry.height));

    // Rune icons in items no table names, so that the Raw folder holds pictures of its own too.
    for (std::uint32_t item = 243; item <= 270; ++item)
        draw(item, DrawRuneIcon(static_cast<int>(item - 243), 16, 16));

    // The items: pictures, sounds, and filler for the rest.
    std::array<Item, kItemCount> items;
    std::array<bool, kItemCount> assigned{};
    // Pictures are assigned first, so that the sound check below can see them.
    for (const auto& [number, canvas] : drawn) {
        items[number] = PictureItem(number, canvas);
        assigned[number] = true;
    }
    for (std::size_t i = 0; i < kSoundItemCount; ++i) {
        const std::uint32_t number = SoundItemTable[i];
        // A sound may not share a number with a picture.
        if (assigned[number])
            throw std::logic_error("sound item " + std::to_string(number) + " holds a picture");
        const SynthesizedSound sound = SynthesizeSound(static_cast<int>(i));
        std::vector<std::uint8_t> bytes =
            pack::MakeSoundItem(sound.samples, pack::RateValueFor(sound.sampleRate));
        // Every third sound, where i % 3 == 2, is LZ packed; the rest are stored as they are.
        items[number] =
            i % 3 == 2 ? Item{kLz, pack::PackLz(bytes)} : Item{kStoredToo, std::move(bytes)};
        assigned[number] = true;
    }
    // Every number left over gets filler, so each of the kItemCount items has a type and contents.
    for (std::uint32_t number = 0; number < kItemCount; ++number)
        if (!assigned[number]) items[number] = FillerItem(number);

    // Placement by the archive's own bank rule.
    ItemRecord directory[kItemCount];
    for (std::uint32_t number = 0; number < kItemCount; ++number) {
        const auto size = static_cast<std::uint32_t>(items[number].stored.size());
        // The size table holds 16 bits for each item, so larger items cannot be recorded.
        if (size > 0xFFFF) throw std::logic_error("item " + std::to_string(number) + " too large");
        // The file offset is left at 0 for PlaceItems to fill in.
        directory[number] = {items[number].type, 0, size};
    }
    PlaceItems(directory);
    std::array<std::uint32_t, kItemCount> fileOffsets{};
    for (std::uint32_t number = 0; number < kItemCount; ++number)
        fileOffsets[number] = directory[number].fileOffset;
    // The ROM ends with the bank of the last item.
    const std::uint32_t lastItemAt = fileOffsets[kItemCount - 1] - kCopierHeaderSize;
    const std::uint32_t lastItemBank = lastItemAt - lastItemAt % kBankSize;
    const std::uint32_t romSize = lastItemBank + kBankSize;

    // The image holds the copier header and the ROM, and any byte that nothing writes stays 0.
    ImageWriter image(kCopierHeaderSize + romSize);
    // Copier header: the ROM size in 8 KiB units, the rest zero.
    image.Put16(0, static_cast<std::uint16_t>(romSize / 0x2000), "copier header");
    for (std::uint32_t number = 0; number < kItemCount; ++number) {
        // The size table, type table and item data are written at file offsets directly, while the
        // profile's offsets below are ROM offsets and get the header added.
        image.Put16(ItemSizeTableOffset + 2 * number,
                    static_cast<std::uint16_t>(items[number].stored.size()), "size table");
        image.Put(ItemTypeTableOffset + number, {items[number].type}, "type table");
        image.Put(fileOffsets[number], items[number].stored, "item data");
    }

    const std::uint32_t header = kCopierHeaderSize;
    // The palettes, creature table and ornate index tables go at the version's own offsets, each
    // checked against what is already there.
    image.Put(profile.paletteAOffset() + header, ColourBytes(PaletteAWords()), "paletteA");
    image.Put(profile.paletteBOffset() + header, ColourBytes(PaletteBWords()), "paletteB");
    image.Put(profile.creatureTableOffset() + header, creatureTable, "creature table");
    image.Put(profile.wallOrnateIndexOffset() + header, wallIndex, "wall set indices");
    image.Put(profile.floorOrnateIndexOffset() + header, floorIndex, "floor set indices");

    // Wall sets: records 11 and 12 are the ones read; sets 0 to 7 also get the records of the
    // nearer and farther distances, scaled down, in the bytes before them.
    for (const WallSet& set : kWallSets) {
        const std::uint32_t start =
            profile.wallOrnateTableOffset() + header + kWallSetBytes * set.index;
        // For sets 0 to 7, the records before the read pair hold the front size scaled by (r + 3)
        // / 14, with the width kept even and at least 2 and the height at least 1; set 0's record
        // 0 is 2 x 8, from 16 x 40.
        if (set.index < 8)
            for (std::uint32_t r = 0; r < WallOrnateRecords[0]; ++r) {
                const Size scaled = {
                    std::max(2, set.front.width * static_cast<int>(r + 3) / 14 / 2 * 2),
                    std::max(1, set.front.height * static_cast<int>(r + 3) / 14)};
                image.Put(start + kOrnateRecordSize * r,
                          OrnateRecord(static_cast<std::uint8_t>(r), 0, scaled), "wall records");
            }
        // The two read records carry x values of 11 and 12 and the set's full front and side
        // sizes.
        image.Put(start + kOrnateRecordSize * WallOrnateRecords[0], OrnateRecord(11, 0, set.front),
                  "wall records");
        image.Put(start + kOrnateRecordSize * WallOrnateRecords[1], OrnateRecord(12, 0, set.side),
                  "wall records");
    }
    for (std::size_t s = 0; s < std::size(kFloorSets); ++s) {
        // Floor sets follow one another, kFloorSetBytes apart.
        const std::uint32_t start = profile.floorOrnateTableOffset() + header +
                                    kFloorSetBytes * static_cast<std::uint32_t>(s);
        for (std::uint32_t v = 0; v < kFloorGroups; ++v) {
            const Size* pictures = kFloorSets[s].pictures[v];
            // The record before each group's pair is not read; it holds the far-side size.
            image.Put(start + kOrnateRecordSize * (3 * v),
                      OrnateRecord(0, static_cast<std::uint8_t>(v), pictures[1]), "floor records");
            for (std::uint32_t j = 0; j < kOrnatePictures; ++j)
                image.Put(start + kOrnateRecordSize * FloorOrnateRecords[v][j],
                          OrnateRecord(static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(v),
                                       pictures[j]),
                          "floor records");
        }
    }

    // The cartridge header, as a cartridge of this version carries it: a title of our own, LoROM,
    // the version's destination, revision 0, the ROM size as a power of two in KiB, and a reset
    // vector into the first bank. Checksum 0 and complement FFFF stand in while the ROM is summed;
    // any pair that adds up to FFFF sums to the same, so the final pair keeps the sum.
    const std::uint32_t cartridge = kCopierHeaderSize + kCartridgeHeaderRomOffset;
    // Exactly the title's characters, without its terminator.
    std::vector<std::uint8_t> title(kCartridgeTitle, kCartridgeTitle + kCartridgeTitleLength);
    image.Put(cartridge + cartridge_field::kTitle, title, "cartridge header");
    // The smallest code for which 1024 << code is at least romSize: a ROM of 0x100000 bytes gives
    // 10, and a size between powers of two rounds up.
    std::uint8_t romSizeCode = 0;
    while ((std::uint64_t{1024} << romSizeCode) < romSize) ++romSizeCode;
    image.Put(cartridge + cartridge_field::kMapMode, {kLoRomMapMode, kRomOnly, romSizeCode},
              "cartridge header");
    image.Put(cartridge + cartridge_field::kDestination,
              {game == Game::Jp ? kDestinationJapan : kDestinationNorthAmerica},
              "cartridge header");
    image.Put(cartridge + cartridge_field::kRevision, {0}, "cartridge header");
    image.Put16(cartridge + cartridge_field::kComplement, 0xFFFF, "cartridge header");
    image.Put16(cartridge + cartridge_field::kChecksum, 0x0000, "cartridge header");
    image.Put16(cartridge + cartridge_field::kResetVector, kResetVector, "cartridge header");

    SampleImage result;
    result.bytes = image.Take();
    // Sums only the ROM after the copier header, with the placeholder pair in place.
    RomChecksum checksum(result.bytes.size() - kCopierHeaderSize);
    checksum.Add(result.bytes.data() + kCopierHeaderSize, result.bytes.size() - kCopierHeaderSize);
    const std::uint16_t sum = checksum.Value();
    // Written straight into the taken bytes, low byte first, because the writer no longer holds
    // them.
    for (const auto& [field, value] :
         {std::pair{cartridge_field::kComplement, static_cast<std::uint16_t>(~sum)},
          std::pair{cartridge_field::kChecksum, sum}}) {
        result.bytes[cartridge + field] = static_cast<std::uint8_t>(value & 0xFF);
        result.bytes[cartridge + field + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    // One type for each item, in item number order.
    for (const Item& item : items) result.itemTypes.push_back(item.type);
    // The unpacked pixels of each drawn picture, in ascending item order from the map.
    for (auto& [number, canvas] : drawn)
        result.pictures.push_back({number, canvas.Width(), canvas.Height(), canvas.Pixels()});
    return result;
}

}  // namespace sample
