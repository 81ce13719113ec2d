/*
 * Checks that packing an edited tree of pictures and raw item files back into a cartridge image
 * changes only the items that were edited. PackSample writes a sample image to a temporary folder
 * and records its extraction as the baseline. Each test edits files in an empty tree, calls
 * PackImage, then extracts the result again and compares every item with the baseline. PackFixture
 * does the same over small images built in code, for cases the sample cannot reach: a full
 * archive, an LZ item that reads a neighbour's buffer, a picture larger than its item and an
 * unknown item type. Use must run before Pack, Picture, Edit or ExpectOnlyChanged, because they
 * read the folders and baseline it sets.
 */
#include "rebuild/pack_image.h"

#include "archive/raw_items.h"
#include "archive/version_profile.h"
#include "image/dib_image.h"
#include "image/picture_writer.h"
#include "platform/file.h"
#include "png/png_writer.h"
#include "rebuild/extraction_record.h"
#include "rebuild/item_encoding.h"
#include "rebuild/pack_error.h"
#include "tests/support/rom_builder.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

namespace {

using rebuild::ExtractionRecord;
using rebuild::PackError;
using rebuild::PackOutcome;
using rebuild::PictureRecord;
using test::TempDir;

// Version values passed to both PackImage and RecordExtraction; Use picks kJp for the Jp sample
// and kUs for the other game.
constexpr std::int32_t kJp = 0;
constexpr std::int32_t kUs = 1;

// Writes a picture from its indices and 16 colours the way the extraction writes one.
void WritePicture(PictureWriter& writer, const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& indices,
                  const std::array<std::uint32_t, 16>& colours) {
    // Each 0xRRGGBB colour is split into its bytes from high to low, followed by a 0; for 0x123456
    // the entry gets 0x12, 0x34, 0x56, 0.
    RgbQuad table[16];
    for (std::size_t k = 0; k < 16; ++k)
        table[k] = {static_cast<std::uint8_t>(colours[k] >> 16),
                    static_cast<std::uint8_t>(colours[k] >> 8),
                    static_cast<std::uint8_t>(colours[k]), 0};
    CDibImage bitmap;
    ASSERT_TRUE(bitmap.Create(width, height, 4, table, 16));
    for (int y = 0; y < height; ++y) {
        // The bitmap keeps its rows bottom up, so picture row y goes to storage row height - 1 -
        // y.
        std::uint8_t* row = bitmap.StorageRow(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t index = indices[static_cast<std::size_t>(y * width + x)];
            // Two 4-bit pixels share a byte: an even x sets the high nibble and an odd x the low
            // one, and the other nibble is kept. For x = 5 and index 9, byte 2 keeps its high
            // nibble and its low nibble becomes 9.
            row[x / 2] = static_cast<std::uint8_t>(x % 2 == 0 ? (row[x / 2] & 0x0F) | index << 4
                                                              : (row[x / 2] & 0xF0) | index);
        }
    }
    ASSERT_TRUE(writer.Write(bitmap, path.c_str()));
}

std::string Native(const std::string& folder, const std::string& name) {
    return rebuild::PathBelow(folder, name);
}

void MakeFoldersFor(const std::string& path) {
    // Edited files sit in nested folders such as Misc or Creatures, which must exist before the
    // file can be written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
}

// A picture with noise in it: pixel runs and LZ both grow.
std::vector<std::uint8_t> Noise(std::size_t count, unsigned seed) {
    // The fixed seed makes the noise, and so the grown size, the same on every run; each index
    // falls in 0..15.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> indices(count);
    for (std::uint8_t& index : indices) index = static_cast<std::uint8_t>(random() % 16);
    return indices;
}

// A sample image on disk, its extraction as the pack sees it, and an empty tree to edit.
class PackSample : public ::testing::Test {
protected:
    // Sets the version and writes the sample, with or without its copier header, as the image to
    // pack. It then makes the empty tree and records the baseline extraction.
    void Use(sample::Game game, bool copierHeader = true) {
        version_ = game == sample::Game::Jp ? kJp : kUs;
        const std::vector<std::uint8_t>& whole = test::Sample(game).bytes;
        // A copy from past the header, not an erase: mingw's g++ 12 warns falsely on the erase.
        const std::vector<std::uint8_t> bytes(
            whole.begin() + (copierHeader ? 0 : static_cast<std::ptrdiff_t>(kCopierHeaderSize)),
            whole.end());
        rom_ = dir_ / "sample.smc";
        test::WriteFile(rom_, bytes);
        tree_ = dir_ / "tree";
        std::filesystem::create_directory(tree_);
        // The pack extracts every image with its copier header in front; so does the test.
        original_ = Extract(whole, "original");
    }

    ExtractionRecord Extract(const std::vector<std::uint8_t>& image, const std::string& name) {
        const std::string path = dir_ / (name + ".smc");
        test::WriteFile(path, image);
        // Writes the image to <name>.smc and records its extraction into the folder <name>, using
        // the current version.
        return rebuild::RecordExtraction(path, dir_ / name, version_);
    }

    PackOutcome Pack() { return rebuild::PackImage({rom_, tree_, version_, std::nullopt}); }

    const PictureRecord& Picture(const std::string& name) const {
        for (const PictureRecord& picture : original_.pictures)
            if (picture.name == name) return picture;
        // An unknown name ends the test with this exception instead of returning a dangling
        // reference.
        throw std::logic_error("no picture " + name);
    }

    // Writes an edited picture into the tree under the name with the writer's extension.
    void Edit(const std::string& name, PictureWriter& writer,
              const std::vector<std::uint8_t>& indices) {
        const PictureRecord& picture = Picture(name);
        const std::string path = Native(tree_, rebuild::WithExtension(name, writer.Extension()));
        MakeFoldersFor(path);
        // The size and palette come from the original picture, so the edit differs from it only in
        // its indices.
        WritePicture(writer, path, picture.width, picture.height, indices, picture.colours);
    }

    void EditRaw(std::uint32_t item, const std::vector<std::uint8_t>& bytes) {
        // The raw item file replaces the item's bytes wholesale, whatever its type.
        const std::string path = Native(tree_, rebuild::RawItemName(item));
        MakeFoldersFor(path);
        test::WriteFile(path, bytes);
    }

    // Every raw item of the new image's extraction is the original's but for the given ones.
    void ExpectOnlyChanged(const ExtractionRecord& rebuilt,
                           const std::map<std::uint32_t, std::vector<std::uint8_t>>& raws) {
        for (std::uint32_t n = 0; n < kItemCount; ++n) {
            const auto edited = raws.find(n);
            // Items named in raws must hold exactly the given bytes, and every other item of the
            // kItemCount items must hold the baseline bytes.
            const auto& expected = edited != raws.end() ? edited->second : original_.items[n].bytes;
            EXPECT_EQ(rebuilt.items[n].bytes, expected) << "item " << n;
        }
    }

    // Temporary root that holds the packed input, the tree and every extraction made by the test.
    TempDir dir_;
    std::string rom_;
    std::string tree_;
    std::int32_t version_ = kJp;
    // Baseline extraction, always taken from the sample with its copier header.
    ExtractionRecord original_;
};

TEST_F(PackSample, EmptyTreeGivesTheImageItself) {
    for (const auto game : {sample::Game::Jp, sample::Game::Us})
        for (const bool header : {true, false}) {
            Use(game, header);
            const PackOutcome outcome = Pack();
            EXPECT_TRUE(outcome.changed.empty());
            EXPECT_EQ(outcome.image, test::ReadFile(rom_));
            EXPECT_EQ(outcome.copierHeaderSize, header ? kCopierHeaderSize : 0u);
        }
}

// One edit of each picture folder and of each item type, each packed on its own and read back.
struct EditCase {
    // Suffix of the generated test name.
    const char* name;
    const char* file;  // below the tree, .bmp
    // Item number the picture is expected to come from.
    std::uint32_t item;
    // Expected name of the item's type.
    const char* type;
    // Writes the edit as PNG when true, as BMP otherwise.
    bool png;
    bool headerless;  // without the copier header too
};

class PackEditTest : public PackSample, public ::testing::WithParamInterface<EditCase> {};

TEST_P(PackEditTest, ComesBackAsEdited) {
    const EditCase& c = GetParam();
    for (const bool header : {true, false}) {
        // Cases marked not headerless run only on the headered image.
        if (!header && !c.headerless) continue;
        Use(sample::Game::Us, header);
        const PictureRecord& picture = Picture(c.file);
        ASSERT_EQ(picture.item, c.item);
        // A band of new colours across the middle rows.
        std::vector<std::uint8_t> indices = picture.indices;
        // Rewrites rows height/3 up to height/2 with a stripe pattern; a 30-row picture gets rows
        // 10 to 14.
        for (int y = picture.height / 3; y < picture.height / 2; ++y)
            for (int x = 0; x < picture.width; ++x)
                indices[static_cast<std::size_t>(y * picture.width + x)] =
                    static_cast<std::uint8_t>((x / 3 + y) % 16);
        BitmapFileWriter bmp;
        PngFileWriter png;
        // The cast gives both branches of the conditional the same type.
        Edit(c.file, c.png ? static_cast<PictureWriter&>(png) : bmp, indices);

        const PackOutcome outcome = Pack();
        ASSERT_EQ(outcome.changed.size(), 1u);
        EXPECT_EQ(outcome.changed[0].item, c.item);
        EXPECT_EQ(rebuild::ItemTypeName(outcome.changed[0].type), c.type);
        // The change must name the edited file under the writer's extension.
        EXPECT_EQ(outcome.changed[0].files,
                  std::vector<std::string>{rebuild::WithExtension(c.file, c.png ? "png" : "bmp")});
        // Packing keeps the image at its original size.
        EXPECT_EQ(outcome.image.size(), test::ReadFile(rom_).size());

        // Pads the output with zeros up to a full header. The padding is 0 bytes when the input
        // had a header and kCopierHeaderSize bytes when it had none, so the rebuilt extraction
        // always reads a headered image, like the baseline.
        std::vector<std::uint8_t> headered(kCopierHeaderSize - outcome.copierHeaderSize, 0);
        headered.insert(headered.end(), outcome.image.begin(), outcome.image.end());
        const ExtractionRecord rebuilt = Extract(headered, "rebuilt");
        for (const PictureRecord& after : rebuilt.pictures)
            if (after.name == c.file) {
                EXPECT_EQ(after.indices, indices);
            }
        std::vector<std::uint8_t> raw = original_.items[c.item].bytes;
        // Expected raw bytes: the picture's rows packed two pixels per byte, high nibble first,
        // into a copy of the original item. A 24-pixel row takes (24 + 1) / 2 = 12 bytes.
        const std::size_t rowBytes = static_cast<std::size_t>(picture.width + 1) / 2;
        for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y)
            for (std::size_t x = 0; x < static_cast<std::size_t>(picture.width); x += 2)
                raw[y * rowBytes + x / 2] = static_cast<std::uint8_t>(
                    indices[y * static_cast<std::size_t>(picture.width) + x] << 4 |
                    indices[y * static_cast<std::size_t>(picture.width) + x + 1]);
        // Only the edited item may differ from the baseline.
        ExpectOnlyChanged(rebuilt, {{c.item, raw}});
    }
}

// One case per picture folder and per item type. The LZ and stored cases are not rerun without the
// header.
INSTANTIATE_TEST_SUITE_P(
    Pack, PackEditTest,
    ::testing::Values(EditCase{"MiscPixelRuns", "Misc/013.bmp", 13, "pixel runs", true, true},
                      EditCase{"MiscLz", "Misc/012.bmp", 12, "LZ", false, false},
                      EditCase{"MiscStored", "Misc/003.bmp", 3, "stored", true, false},
                      EditCase{"Creature", "Creatures/00.0.bmp", 373, "pixel runs", true, true},
                      EditCase{"WallOrnate", "Wall_Ornates/01.1.bmp", 51, "stored", true, false},
                      EditCase{"FloorOrnate", "Floor_Ornates/00.0.0.bmp", 174, "LZ", false, false}),
    [](const ::testing::TestParamInfo<EditCase>& edit) { return edit.param.name; });

TEST_F(PackSample, RawItemsOfEachTypeAreTakenAsTheyAre) {
    Use(sample::Game::Jp);
    // Item 0 holds LZ text, item 1 a stored table (type 1), item 9 a stored table (type 0); the
    // stored ones change size, so every item after them moves.
    const std::map<std::uint32_t, std::vector<std::uint8_t>> raws = {
        {0, std::vector<std::uint8_t>(300, 'Q')},
        {1, {1, 2, 3}},
        {9, std::vector<std::uint8_t>(100, 0xA5)}};
    for (const auto& [item, bytes] : raws) EditRaw(item, bytes);
    const PackOutcome outcome = Pack();
    ASSERT_EQ(outcome.changed.size(), 3u);
    EXPECT_EQ(rebuild::ItemTypeName(outcome.changed[0].type), "LZ");
    EXPECT_EQ(outcome.changed[1].newSize, 3u);
    EXPECT_EQ(outcome.changed[2].newSize, 100u);
    // Use's default keeps the header, so the output can be extracted without padding.
    const ExtractionRecord rebuilt = Extract(outcome.image, "rebuilt");
    ExpectOnlyChanged(rebuilt, raws);
    std::uint32_t moved = 0;
    // Counts the items past the last edited one that now start at another file offset; the last
    // change's movedAfter must equal that count.
    for (std::uint32_t n = 10; n < kItemCount; ++n)
        moved += rebuilt.items[n].fileOffset != original_.items[n].fileOffset;
    EXPECT_GT(moved, 0u);
    EXPECT_EQ(outcome.changed[2].movedAfter, moved);
}

TEST_F(PackSample, GrowthMovesLaterItemsIntoTheNextBank) {
    Use(sample::Game::Us);
    // Noise in the largest pixel-run picture makes its item grow by kilobytes.
    const PictureRecord& picture = Picture("Misc/464.bmp");
    // One random index per pixel of the picture's width times height.
    const auto indices = Noise(
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 7);
    PngFileWriter png;
    Edit("Misc/464.bmp", png, indices);
    const PackOutcome outcome = Pack();
    ASSERT_EQ(outcome.changed.size(), 1u);
    EXPECT_GT(outcome.changed[0].newSize, outcome.changed[0].oldSize + 4000);

    const ExtractionRecord rebuilt = Extract(outcome.image, "rebuilt");
    // Offsets follow the bank rule over the new sizes; some item now starts a bank later.
    std::uint32_t address = kBankStartAddress;
    std::uint32_t bank = kFirstItemBank;
    bool bankChanged = false;
    for (std::uint32_t n = 0; n < kItemCount; ++n) {
        const std::uint32_t size = rebuilt.items[n].storedSize;
        if (address + size > 0xFFFF) {
            address = kBankStartAddress;
            bank += kBankSize;
        }
        // The expected file offset is the bank plus the distance from the bank start, plus 512 for
        // the bytes in front. The first item at the start of kFirstItemBank lands at
        // kFirstItemBank + 512.
        EXPECT_EQ(rebuilt.items[n].fileOffset, bank + address - kBankStartAddress + 512u);
        address += size;
        // Undoes the 512 and divides by kBankSize, giving the bank index of a file offset.
        const auto bankOf = [](std::uint32_t offset) { return (offset - 512) / kBankSize; };
        // Only items after the grown item 464 can change bank.
        if (n > 464 && bankOf(rebuilt.items[n].fileOffset) != bankOf(original_.items[n].fileOffset))
            bankChanged = true;
        if (n != 464) {
            // No item but 464 may change its stored size, so any moves come from 464 alone.
            EXPECT_EQ(rebuilt.items[n].storedSize, original_.items[n].storedSize);
        }
    }
    EXPECT_TRUE(bankChanged);
    // The noise has no row padding in this comparison: each byte packs two consecutive indices,
    // high nibble first.
    std::vector<std::uint8_t> raw(indices.size() / 2);
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<std::uint8_t>(indices[2 * i] << 4 | indices[2 * i + 1]);
    ExpectOnlyChanged(rebuilt, {{464, raw}});
}

TEST_F(PackSample, ShrunkPackedItemKeepsItsPlace) {
    Use(sample::Game::Jp);
    const PictureRecord& picture = Picture("Misc/013.bmp");
    PngFileWriter png;
    // A picture of a single index compresses to less than the original, so the item shrinks in
    // place.
    Edit("Misc/013.bmp", png, std::vector<std::uint8_t>(picture.indices.size(), 5));
    const PackOutcome outcome = Pack();
    ASSERT_EQ(outcome.changed.size(), 1u);
    EXPECT_LT(outcome.changed[0].newSize, outcome.changed[0].oldSize);
    EXPECT_EQ(outcome.movedItems, 0u);
    const std::vector<std::uint8_t> before = test::ReadFile(rom_);
    // Only the item's own bytes and the checksum differ.
    const std::uint32_t start = original_.items[13].fileOffset;
    const std::uint32_t end = start + original_.items[13].storedSize;
    for (std::size_t b = 0; b < before.size(); ++b)
        if ((b < start || b >= end) && (b < 512 + 0x7FDC || b >= 512 + 0x7FE0)) {
            ASSERT_EQ(outcome.image[b], before[b]) << "byte " << b;
        }
}

TEST_F(PackSample, EditsThatDisagreeAreRefusedNamingBoth) {
    Use(sample::Game::Jp);
    const PictureRecord& picture = Picture("Misc/013.bmp");
    BitmapFileWriter bmp;
    PngFileWriter png;
    // A BMP and a PNG of the same picture with different indices: the pack must throw and name
    // both files.
    Edit("Misc/013.bmp", bmp, std::vector<std::uint8_t>(picture.indices.size(), 1));
    Edit("Misc/013.bmp", png, std::vector<std::uint8_t>(picture.indices.size(), 2));
    try {
        Pack();
        FAIL() << "packed";
    } catch (const PackError& error) {
        EXPECT_NE(std::string(error.what()).find("013.bmp"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("013.png"), std::string::npos) << error.what();
    }
    // The same edit twice is one edit.
    Edit("Misc/013.bmp", png, std::vector<std::uint8_t>(picture.indices.size(), 1));
    EXPECT_EQ(Pack().changed.size(), 1u);
    // A picture and its own raw item.
    EditRaw(13, std::vector<std::uint8_t>(original_.items[13].bytes.size(), 0x33));
    try {
        Pack();
        FAIL() << "packed";
    } catch (const PackError& error) {
        EXPECT_NE(std::string(error.what()).find("013.bin"), std::string::npos) << error.what();
    }
}

// Small images built in code: an archive of a few stored and LZ items.
class PackFixture : public ::testing::Test {
protected:
    // Writes the built image afresh on each call. Edits in the tree stay between calls, so a later
    // EditRaw overwrites an earlier one.
    PackOutcome Pack(const test::RomBuilder& rom) {
        rom.WriteTo(dir_ / "fixture.smc");
        std::filesystem::create_directories(dir_ / "tree");
        return rebuild::PackImage({dir_ / "fixture.smc", dir_ / "tree", kJp, std::nullopt});
    }
    void EditRaw(std::uint32_t item, const std::vector<std::uint8_t>& bytes) {
        const std::string path = Native(dir_ / "tree", rebuild::RawItemName(item));
        MakeFoldersFor(path);
        test::WriteFile(path, bytes);
    }
    ExtractionRecord Extract(const std::vector<std::uint8_t>& image) {
        test::WriteFile(dir_ / "rebuilt.smc", image);
        // Records the extraction of a packed output using the Jp version.
        return rebuild::RecordExtraction(dir_ / "rebuilt.smc", dir_ / "rebuilt", kJp);
    }
    TempDir dir_;
};

TEST_F(PackFixture, ArchiveThatNoLongerFitsSaysByHowMuch) {
    // Item 0 of 16 bytes, then 6 free bytes of 0xFF and 0x00, then a byte of something else.
    test::RomBuilder rom;
    rom.ItemBytes(0, 0, std::vector<std::uint8_t>(16, 0x11));
    const std::size_t end = rom.ItemOffset(0) + 16;
    rom.Put(end, {0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x42});
    // 16 bytes of item plus the 6 free bytes allow 22. 25 bytes need 25 - 22 = 3 more, as the
    // error must say.
    EditRaw(0, std::vector<std::uint8_t>(22, 0x22));
    EXPECT_EQ(Pack(rom).changed.size(), 1u);
    EditRaw(0, std::vector<std::uint8_t>(25, 0x22));
    try {
        Pack(rom);
        FAIL() << "packed";
    } catch (const PackError& error) {
        EXPECT_NE(std::string(error.what()).find("needs 3 bytes more"), std::string::npos)
            << error.what();
    }
}

TEST_F(PackFixture, UnchangedLzItemThatReadTheBufferIsEncodedAnew) {
    // Item 1 copies its four bytes from distance 0: whatever item 0 left in the item buffer.
    test::RomBuilder rom;
    rom.ItemBytes(0, 0, {1, 2, 3, 4, 5, 6});
    rom.ItemBytes(1, 3, {0, 0, 0, 4, 0x80 | 4 << 1, 0x00});
    rom.Put(rom.ItemOffset(1) + 6, std::vector<std::uint8_t>(64, 0));
    // Editing item 0 changes what item 1 would copy, so the pack must re-encode item 1 to keep its
    // bytes 1, 2, 3, 4. Item 1 has no file in the tree, so its change lists no files.
    EditRaw(0, {9, 8, 7, 6, 5, 4});
    const PackOutcome outcome = Pack(rom);
    ASSERT_EQ(outcome.changed.size(), 2u);
    EXPECT_FALSE(outcome.changed[0].reencoded);
    EXPECT_TRUE(outcome.changed[1].reencoded);
    EXPECT_TRUE(outcome.changed[1].files.empty());
    const ExtractionRecord rebuilt = Extract(outcome.image);
    EXPECT_EQ(rebuilt.items[0].bytes, (std::vector<std::uint8_t>{9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(rebuilt.items[1].bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_F(PackFixture, PictureLargerThanItsItemMayOnlyKeepIndexZeroPastTheEnd) {
    // Misc/002.bmp is 24 x 94 pixels, 12 bytes a row; its item holds 30 bytes, two rows and a half.
    test::RomBuilder rom;
    rom.ItemBytes(2, 0, std::vector<std::uint8_t>(30, 0x11));
    rom.WriteTo(dir_ / "fixture.smc");
    const ExtractionRecord record =
        rebuild::RecordExtraction(dir_ / "fixture.smc", dir_ / "original", kJp);
    const PictureRecord& picture =
        *std::find_if(record.pictures.begin(), record.pictures.end(),
                      [](const PictureRecord& p) { return p.name == "Misc/002.bmp"; });
    PngFileWriter png;
    const std::string path = Native(dir_ / "tree", "Misc/002.png");
    MakeFoldersFor(path);
    std::vector<std::uint8_t> indices = picture.indices;
    // Row 2, x 5: byte 24 + 2 = 26, low nibble, so 0x11 becomes 0x19.
    indices[2 * 24 + 5] = 9;  // row 2, inside the item
    WritePicture(png, path, 24, 94, indices, picture.colours);
    PackOutcome outcome = Pack(rom);
    ASSERT_EQ(outcome.changed.size(), 1u);
    EXPECT_EQ(Extract(outcome.image).items[2].bytes[2 * 12 + 2], 0x19);
    // Row 2, x 13 falls in byte 24 + 6 = 30, one past the item's last byte, 29; a non-zero index
    // there must be refused.
    indices[2 * 24 + 13] = 9;  // row 2, past the item's 30 bytes
    WritePicture(png, path, 24, 94, indices, picture.colours);
    try {
        Pack(rom);
        FAIL() << "packed";
    } catch (const PackError& error) {
        EXPECT_NE(std::string(error.what()).find("pixel (13, 2) lies past the end of item 2"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(PackFixture, ItemOfATypeWithoutHandlingIsRefused) {
    test::RomBuilder rom;
    // An item of type 7, which the pack refuses to handle.
    rom.ItemBytes(0, 7, {1, 2, 3});
    EditRaw(0, {1});
    EXPECT_THROW(Pack(rom), PackError);
}

}  // namespace
