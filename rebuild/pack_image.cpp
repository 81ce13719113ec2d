/*
 * Rebuilds a game image from an edited extraction tree and writes it out. PackImage reads the
 * image, prefixes a zeroed copier header when the file has none, extracts it into a scratch
 * folder, and applies the tree's palette edits in place. It then encodes each edited item into an
 * ArchiveBuilder, which places all items through PlacedOffsets inside the room an ArchiveSpace
 * allows. It repeats a cycle of building, fixing the checksum, writing a scratch image, extracting
 * it again and comparing every item until all items match, then checks pictures and sounds with
 * CompareFiles. WriteOutputFiles writes every output to a temporary file and renames each one only
 * after all of them are written.
 */
#include "rebuild/pack_image.h"

#include "rebuild/extraction_record.h"
#include "rebuild/item_encoding.h"
#include "rebuild/pack_error.h"
#include "rebuild/scratch_folder.h"
#include "rebuild/tree_edits.h"

#include "archive/palette.h"
#include "archive/raw_items.h"
#include "archive/version_profile.h"
#include "extract/image_form.h"
#include "platform/file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <random>

namespace rebuild {

namespace {

// Two bytes state at most 0xFFFF, so Build refuses any item whose stored bytes are longer before
// it places anything.
constexpr std::uint32_t kMaxStoredSize = 0xFFFF;  // the size table's 16 bits

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The format pads to at least six hex digits, so 0x1234 prints as "0x001234". 24 chars hold "0x",
// sixteen digits and the terminator.
std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%06llX", static_cast<unsigned long long>(value));
    return text;
}

// The image file whole, and whether it starts with a copier header.
std::vector<std::uint8_t> ReadImage(const std::string& rom, std::optional<bool> copierHeader,
                                    std::size_t& headerSize) {
    // Reads in 64 KiB chunks until Read returns 0. A read failure surfaces as platform::FileError
    // and is reworded below.
    platform::File file;
    if (!file.OpenForReading(rom.c_str()))
        throw PackError(Quoted(rom) + ": cannot be opened: " + std::strerror(file.OpenError()));
    std::vector<std::uint8_t> bytes;
    try {
        std::uint8_t chunk[64 * 1024];
        for (std::size_t got; (got = file.Read(chunk, sizeof chunk)) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + got);
        // An explicit --copier-header choice wins. Otherwise DecideImageForm judges the whole file
        // by its bytes and its length.
        const bool header =
            copierHeader ? *copierHeader
                         : DecideImageForm(bytes, bytes.size()).form == ImageForm::CopierHeader;
        // headerSize is an out parameter. It is set before the length check below, so that check
        // measures the tables from past any copier header.
        headerSize = header ? kCopierHeaderSize : 0;
    } catch (const platform::FileError& error) {
        throw PackError(Quoted(rom) + ": cannot be read: " + std::strerror(error.Error()));
    }
    // A file shorter than its header plus the type table's offset plus one byte per item is
    // refused here, before any table is read.
    if (bytes.size() < headerSize + ItemTypeTableOffset + kItemCount)
        throw PackError(Quoted(rom) + ": ends before its item tables");
    return bytes;
}

// Creates or empties the file and writes the bytes; 0, or the system's error number.
int WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::File file;
    if (!file.CreateForWriting(path.c_str())) return file.OpenError();
    // errno is cleared so that a nonzero value after fwrite comes from the write. It is saved
    // before Close, which may overwrite it.
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) == bytes.size();
    const int error = errno;
    // A failed Close takes priority over a write error. EIO is returned when the library reports
    // failure but leaves errno at 0.
    if (!file.Close()) return errno ? errno : EIO;
    return written ? 0 : (error ? error : EIO);
}

// The same, for the pack's own working files: a failure stops the pack.
void WriteScratchFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (const int error = WriteWhole(path, bytes); error != 0)
        throw PackError(Quoted(path) + ": cannot be written: " + std::strerror(error));
}

// The indices the extraction draws from raw bytes: ceil(width / 2) bytes a row, rows top first,
// index 0 past the bytes' end.
std::vector<std::uint8_t> DrawnIndices(const std::vector<std::uint8_t>& raw, int width,
                                       int height) {
    // Two 4-bit indices per byte, high nibble first. For example, width 5 gives rowBytes 3, and
    // pixel (3, 1) is the low nibble of raw[1*3 + 1]. An odd width leaves the last byte's low
    // nibble unused.
    const auto w = static_cast<std::size_t>(width);
    const std::size_t rowBytes = (w + 1) / 2;
    std::vector<std::uint8_t> indices(w * static_cast<std::size_t>(height), 0);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y)
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t at = y * rowBytes + x / 2;
            // `at` never decreases as y and x grow. Once it passes raw's end, every later pixel
            // would too, so the rest keep their 0.
            if (at >= raw.size()) return indices;
            indices[y * w + x] =
                static_cast<std::uint8_t>(x % 2 == 0 ? raw[at] >> 4 : raw[at] & 0x0F);
        }
    return indices;
}

std::vector<std::uint32_t> PlacedOffsets(const std::vector<std::uint32_t>& sizes) {
    // The array is static, so its storage lasts across calls and only storedSize is rewritten each
    // time. The offsets are read back from fileOffset after PlaceItems has run over all kItemCount
    // entries.
    static ItemRecord directory[kItemCount];
    for (std::uint32_t n = 0; n < kItemCount; ++n) directory[n].storedSize = sizes[n];
    PlaceItems(directory);
    std::vector<std::uint32_t> offsets(kItemCount);
    for (std::uint32_t n = 0; n < kItemCount; ++n) offsets[n] = directory[n].fileOffset;
    return offsets;
}

// Where the archive may lie in an image: the bytes its items held, the bytes between them that
// hold only 0x00 or 0xFF, and after its end the run of such bytes up to the image's end.
class ArchiveSpace {
public:
    // items.front() needs at least one item. Items of size 0 neither extend the end nor mark
    // bytes. Bytes past the image's end are not marked, although end_ still counts them.
    ArchiveSpace(const std::vector<std::uint8_t>& image, const std::vector<RawItem>& items)
        : image_(image), held_(image.size(), false) {
        start_ = items.front().fileOffset;
        for (const RawItem& item : items) {
            if (item.storedSize == 0) continue;
            end_ = std::max(end_, item.fileOffset + item.storedSize);
            const std::size_t last =
                std::min<std::size_t>(item.fileOffset + item.storedSize, image.size());
            for (std::size_t b = item.fileOffset; b < last; ++b) held_[b] = true;
        }
        // The room grows from the archive's end over 0x00 and 0xFF bytes. With an image of 0x1000
        // bytes, end_ 0xE00 and 0xFF through to the end, room_ is 0x1000. A 0x12 at 0xF00 would
        // stop it at 0xF00.
        room_ = std::min<std::size_t>(end_, image.size());
        while (room_ < image.size() && Free(room_)) ++room_;
    }

    std::uint32_t Start() const { return start_; }
    std::uint32_t End() const { return end_; }  // may pass the image's end
    std::size_t Room() const { return room_; }  // one past the last byte the archive may use
    bool Held(std::size_t at) const { return at < held_.size() && held_[at]; }
    // Any byte below the room qualifies, whether an old item held it or it reads 0x00 or 0xFF.
    // This includes such bytes between items.
    bool Usable(std::size_t at) const { return at < room_ && (held_[at] || Free(at)); }
    // What freed bytes get: the value of the space after the archive.
    std::uint8_t FillByte() const {
        // room_ > end_ means the byte at end_ lies in the image and is free. Its value, 0xFF or
        // 0x00, decides the fill. An archive that reaches the room's end fills with 0x00.
        return room_ > end_ && image_[end_] == 0xFF ? std::uint8_t{0xFF} : std::uint8_t{0x00};
    }

private:
    bool Free(std::size_t at) const { return image_[at] == 0x00 || image_[at] == 0xFF; }

    // Only a reference is kept, so the image passed in must outlive this object. The
    // ArchiveBuilder and PackImage both pass the headered buffer, which lives for the whole pack.
    const std::vector<std::uint8_t>& image_;
    std::vector<bool> held_;
    std::uint32_t start_ = 0;
    std::uint32_t end_ = 0;
    std::size_t room_ = 0;
};

// The checksum and complement of a cartridge header that looks like one (LoROM, printable title),
// set for the ROM data after the copier header. False, changing nothing, for any other header.
bool FixChecksum(std::vector<std::uint8_t>& headered, std::uint16_t& checksum) {
    // The cartridge header lies kCartridgeHeaderRomOffset into the ROM data, which begins after
    // the copier header's bytes.
    const std::size_t at = kCopierHeaderSize + kCartridgeHeaderRomOffset;
    if (headered.size() < at + kCartridgeHeaderSize) return false;
    std::array<std::uint8_t, kCartridgeHeaderSize> fields{};
    std::copy_n(headered.begin() + static_cast<std::ptrdiff_t>(at), fields.size(), fields.begin());
    const CartridgeHeader header = CartridgeHeader::Parse(fields);
    if (!header.LoRom() || !header.TitlePrintable()) return false;
    auto put = [&](std::size_t field, std::uint16_t value) {
        headered[at + field] = static_cast<std::uint8_t>(value & 0xFF);
        headered[at + field + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    // Any pair that adds up to 0xFFFF sums the same, so the final pair keeps the sum.
    put(cartridge_field::kChecksum, 0x0000);
    put(cartridge_field::kComplement, 0xFFFF);
    // The sum covers only the ROM data, so the copier header's bytes never enter the checksum.
    RomChecksum sum(headered.size() - kCopierHeaderSize);
    sum.Add(headered.data() + kCopierHeaderSize, headered.size() - kCopierHeaderSize);
    checksum = sum.Value();
    // For example, checksum 0x1234 and complement 0xEDCB give bytes 0x34+0x12+0xCB+0xED = 0x1FE.
    // That equals 0x00+0x00+0xFF+0xFF, the pair the sum was taken over.
    put(cartridge_field::kChecksum, checksum);
    put(cartridge_field::kComplement, static_cast<std::uint16_t>(~checksum));
    return true;
}

// One rebuild of the archive from the items' stored bytes as they stand.
class ArchiveBuilder {
public:
    // rom, headered and original are kept by reference and must outlive the builder. Each item's
    // old bytes are clipped to the image's end. An item that runs past the end therefore holds
    // fewer bytes than its storedSize, which Build later checks.
    ArchiveBuilder(const std::string& rom, const std::vector<std::uint8_t>& headered,
                   const ExtractionRecord& original)
        : rom_(rom), headered_(headered), original_(original), space_(headered, original.items) {
        for (std::uint32_t n = 0; n < kItemCount; ++n) {
            const RawItem& item = original.items[n];
            const std::size_t first = std::min<std::size_t>(item.fileOffset, headered.size());
            const std::size_t last =
                std::min<std::size_t>(item.fileOffset + item.storedSize, headered.size());
            originalStored_.emplace_back(headered.begin() + static_cast<std::ptrdiff_t>(first),
                                         headered.begin() + static_cast<std::ptrdiff_t>(last));
        }
        // Every item starts with its own old bytes, so an unedited item is written back unchanged
        // wherever it lands.
        stored_ = originalStored_;
        // encodedSize_ starts at each item's size table entry and is replaced by the encoded
        // length once an item is set.
        encodedSize_.resize(kItemCount);
        for (std::uint32_t n = 0; n < kItemCount; ++n)
            encodedSize_[n] = original.items[n].storedSize;
        changed_.assign(kItemCount, false);
    }

    const std::vector<std::uint8_t>& OriginalStored(std::uint32_t n) const {
        return originalStored_[n];
    }
    bool Changed(std::uint32_t n) const { return changed_[n]; }

    // New stored bytes for an item. A packed item that fits its old place keeps it and its size,
    // its old bytes after the new stream: its decoder stops where the stream ends.
    void SetItem(std::uint32_t n, std::vector<std::uint8_t> stored) {
        const RawItem& item = original_.items[n];
        // The encoded length is recorded before any padding, so EncodedSize reports the new stream
        // while TableSize reports what the size table will say.
        encodedSize_[n] = static_cast<std::uint32_t>(stored.size());
        const bool packed =
            IsType(item.type, ItemType::PixelRuns) || IsType(item.type, ItemType::Lz);
        // For example, an LZ item of 300 old bytes re-encoded to 250 gets old bytes 250–299
        // appended. Its table size stays 300, so the size handed to placement is unchanged. Types
        // 0 and 1 are never padded, and neither is an item whose old bytes were clipped.
        if (packed && stored.size() <= originalStored_[n].size() &&
            originalStored_[n].size() == item.storedSize)
            std::copy(originalStored_[n].begin() + static_cast<std::ptrdiff_t>(stored.size()),
                      originalStored_[n].end(), std::back_inserter(stored));
        stored_[n] = std::move(stored);
        // Once set, Changed is true for good. The re-encode cycle in PackImage relies on this to
        // re-encode an item at most once.
        changed_[n] = true;
    }

    // The headered image with every item at its place by the bank rule and the size table set.
    // Throws PackError when the archive does not fit or would cover bytes not its own.
    std::vector<std::uint8_t> Build(std::vector<std::uint32_t>& offsets) const {
        std::vector<std::uint32_t> sizes(kItemCount);
        for (std::uint32_t n = 0; n < kItemCount; ++n) {
            if (stored_[n].size() > kMaxStoredSize)
                throw PackError(Quoted(rom_) + ": item " + std::to_string(n) + " would take " +
                                std::to_string(stored_[n].size()) +
                                " bytes, more than the size table can state (65535)");
            sizes[n] = static_cast<std::uint32_t>(stored_[n].size());
        }
        // offsets is an out parameter. The caller keeps the last build's offsets to count moved
        // items and to report the archive's end.
        offsets = PlacedOffsets(sizes);
        std::uint32_t end = space_.Start();
        for (std::uint32_t n = 0; n < kItemCount; ++n)
            if (sizes[n] > 0) end = std::max(end, offsets[n] + sizes[n]);
        // The end starts at the first item's old offset. Only non-empty items extend it. For
        // example, an end of 0x81000 against a room of 0x80F00 reports 256 bytes more. Hex prints
        // both as ROM-data offsets without the copier header.
        if (end > space_.Room())
            throw PackError(Quoted(rom_) + ": the edited items do not fit: the archive needs " +
                            std::to_string(end - space_.Room()) +
                            " bytes more than the image has room for (it would end at " +
                            Hex(end - kCopierHeaderSize) + ", the room ends at " +
                            Hex(space_.Room() - kCopierHeaderSize) + ")");

        std::vector<std::uint8_t> image = headered_;
        // Because the fit check above passed, every placed byte lies below Room() and thus inside
        // the image, so these indexes are in range.
        std::vector<bool> covered(image.size(), false);
        for (std::uint32_t n = 0; n < kItemCount; ++n) {
            const RawItem& item = original_.items[n];
            // An item that is unchanged and stays at its old offset keeps its own bytes and is
            // exempt from the usability test. Any other item may only cover bytes the archive held
            // or free 0x00/0xFF bytes.
            const bool rewrite = changed_[n] || offsets[n] != item.fileOffset;
            for (std::size_t b = offsets[n]; b < offsets[n] + sizes[n]; ++b) {
                covered[b] = true;
                if (rewrite && !space_.Usable(b))
                    throw PackError(Quoted(rom_) + ": item " + std::to_string(n) +
                                    " would cover the byte at " + Hex(b - kCopierHeaderSize) +
                                    ", which is not the archive's");
            }
            // A clipped item's bytes past the image's end are unknown, so it can be left where it
            // is but not rewritten or moved.
            if (rewrite && originalStored_[n].size() < item.storedSize)
                throw PackError(Quoted(rom_) + ": item " + std::to_string(n) +
                                " runs past the image's end, so it cannot be moved");
        }
        const std::uint8_t fill = space_.FillByte();
        // Bytes old items held that the new placement no longer covers take the fill byte, so
        // stale item data does not linger in the freed space.
        for (std::size_t b = space_.Start(); b < image.size() && b < space_.End(); ++b)
            if (space_.Held(b) && !covered[b]) image[b] = fill;
        for (std::uint32_t n = 0; n < kItemCount; ++n) {
            std::copy(stored_[n].begin(), stored_[n].end(),
                      image.begin() + static_cast<std::ptrdiff_t>(offsets[n]));
            // Each size goes into two bytes, low byte first.
            image[ItemSizeTableOffset + 2 * n] = static_cast<std::uint8_t>(sizes[n] & 0xFF);
            image[ItemSizeTableOffset + 2 * n + 1] = static_cast<std::uint8_t>(sizes[n] >> 8);
        }
        return image;
    }

    // EncodedSize is the encoder's output length. TableSize can be larger when SetItem padded a
    // packed item with its old bytes.
    std::uint32_t EncodedSize(std::uint32_t n) const { return encodedSize_[n]; }
    std::uint32_t TableSize(std::uint32_t n) const {
        return static_cast<std::uint32_t>(stored_[n].size());
    }
    const ArchiveSpace& Space() const { return space_; }

private:
    const std::string& rom_;
    const std::vector<std::uint8_t>& headered_;
    const ExtractionRecord& original_;
    ArchiveSpace space_;
    std::vector<std::vector<std::uint8_t>> originalStored_;
    std::vector<std::vector<std::uint8_t>> stored_;
    std::vector<std::uint32_t> encodedSize_;
    std::vector<bool> changed_;
};

// The names are joined with " and ". For example, two files give "'a.bmp' and 'b.bmp'", and an
// empty list gives "".
std::string FilesNamed(const std::string& tree, const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files)
        text += (text.empty() ? "" : " and ") + Quoted(PathBelow(tree, file));
    return text;
}

std::string Differs(const std::string& path) {
    return Quoted(path) +
           ": the rebuilt image extracts it differently (a fault of this program); nothing was "
           "written";
}

std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    platform::File file;
    // A file that cannot be opened reads as empty.
    if (!file.OpenForReading(path.c_str())) return bytes;
    std::uint8_t chunk[16 * 1024];
    for (std::size_t got; (got = file.Read(chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return bytes;
}

// The pictures and sounds of the rebuilt image's extraction against what they must be: each
// picture drawn from its item's expected raw bytes (so an unchanged one is the original's), each
// edited picture as the user drew it, each sound of an unchanged item as the original's file.
template <typename IsChanged>
void CompareFiles(const PackSettings& settings, const ExtractionRecord& original,
                  const ExtractionRecord& check, const TreeEdits& edits,
                  const std::vector<std::vector<std::uint8_t>>& expected, IsChanged changed) {
    // The count is checked first, so each check picture below can be matched by name against one
    // original picture.
    if (check.pictures.size() != original.pictures.size())
        throw PackError(Quoted(settings.rom) +
                        ": the rebuilt image gives another set of pictures (a fault of this "
                        "program); nothing was written");
    std::map<std::string, const PictureRecord*> originalPictures;
    for (const PictureRecord& picture : original.pictures)
        originalPictures[picture.name] = &picture;
    std::map<std::string, const PictureRecord*> checkPictures;
    for (const PictureRecord& picture : check.pictures) {
        checkPictures[picture.name] = &picture;
        const auto found = originalPictures.find(picture.name);
        // Each picture must keep its original size and show exactly the indices its item's
        // expected raw bytes draw. An unedited item's expected bytes are the original's, so its
        // pictures must come out as before.
        const bool same =
            found != originalPictures.end() && found->second->width == picture.width &&
            found->second->height == picture.height &&
            picture.indices == DrawnIndices(expected[picture.item], picture.width, picture.height);
        if (!same) throw PackError(Differs(PathBelow(settings.tree, picture.name)));
    }
    // Every picture of a recoloured palette shows the new colours.
    for (const PictureRecord& picture : check.pictures)
        for (const PaletteEdit& palette : edits.palettes) {
            if (picture.palette != palette.palette) continue;
            // Sixteen colours per palette row, matching the sixteen words written into the image.
            for (std::size_t i = 0; i < 16; ++i)
                if (picture.colours[i] != ColourFromWord(palette.words[i]))
                    throw PackError(Differs(PathBelow(settings.tree, palette.files.front())));
        }
    for (const EditedPicture& edited : edits.pictures) {
        // Edited pictures are looked up by their name with a "bmp" extension and must equal the
        // user's indices exactly.
        const auto found = checkPictures.find(WithExtension(edited.name, "bmp"));
        if (found == checkPictures.end() || found->second->indices != edited.indices)
            throw PackError(Differs(PathBelow(settings.tree, edited.name)));
    }
    // Both extractions wrote their sound files into the working folder.
    for (const SoundRecord& sound : original.sounds) {
        // A changed item's sound is not compared as a file here. Its raw bytes were already
        // matched against the expected ones in PackImage's cycle.
        if (changed(sound.item)) continue;
        if (ReadWhole(original.PathOf(sound.name)) != ReadWhole(check.PathOf(sound.name)))
            throw PackError(Differs(PathBelow(settings.tree, sound.name)));
    }
}

}  // namespace

PackOutcome PackImage(const PackSettings& settings) {
    PackOutcome outcome;
    // copierHeaderSize is set by ReadImage and later tells how much prefix to strip from the
    // rebuilt image.
    outcome.original = ReadImage(settings.rom, settings.copierHeader, outcome.copierHeaderSize);
    // The stages read an image as if it had a copier header; so does everything here.
    std::vector<std::uint8_t> headered(kCopierHeaderSize - outcome.copierHeaderSize, 0);
    headered.insert(headered.end(), outcome.original.begin(), outcome.original.end());

    ScratchFolder scratch;
    const std::string originalImage = scratch / "original.smc";
    WriteScratchFile(originalImage, headered);
    const ExtractionRecord original =
        RecordExtraction(originalImage, scratch / "original", settings.versionIndex);
    // When the extraction cannot tell the image's form, the pack needs the user to state whether
    // it has a copier header.
    if (original.headerless)
        throw PackError(Quoted(settings.rom) +
                        ": its form cannot be told apart; give --copier-header yes or no");
    const TreeEdits edits = ReadTreeEdits(settings.tree, original, settings.palettes);
    // The files of item edits are counted here. The palette loop below then adds only the palette
    // files not already counted.
    for (const ItemEdit& edit : edits.items) outcome.editedFiles += edit.files.size();
    // Row 0 of each recoloured palette, two bytes a colour; the word's unused top bit is kept.
    const VersionProfileJp10 jp;
    const VersionProfileUs us;
    // A versionIndex of 0 takes the first profile. Every other value takes the second.
    const VersionProfile& profile =
        settings.versionIndex == 0 ? static_cast<const VersionProfile&>(jp) : us;
    for (const PaletteEdit& palette : edits.palettes) {
        const std::size_t at =
            kCopierHeaderSize + (palette.palette == PaletteName::A ? profile.paletteAOffset()
                                                                   : profile.paletteBOffset());
        // A palette row is 32 bytes: 16 colours of two bytes each.
        if (headered.size() < at + 32)
            throw PackError(Quoted(settings.rom) + ": ends before its palettes");
        for (std::size_t i = 0; i < 16; ++i) {
            headered[at + 2 * i] = static_cast<std::uint8_t>(palette.words[i] & 0xFF);
            // The low byte takes the word's low 8 bits. The high byte keeps its old bit 7 and
            // takes bits 8–14 of the word. For example, word 0x1234 over an old high byte of 0x85
            // gives 0x34 and 0x80|0x12 = 0x92.
            headered[at + 2 * i + 1] = static_cast<std::uint8_t>((headered[at + 2 * i + 1] & 0x80) |
                                                                 (palette.words[i] >> 8 & 0x7F));
        }
        outcome.palettes.push_back(
            {palette.palette == PaletteName::A ? "A" : "B", palette.files, palette.nearest});
        std::size_t files = palette.files.size();
        for (const std::string& file : palette.files)
            for (const ItemEdit& edit : edits.items)
                if (std::find(edit.files.begin(), edit.files.end(), file) != edit.files.end())
                    --files;
        outcome.editedFiles += files;
    }
    // With no edits, the input bytes go out as read and no checksum is fixed. roomLeft is 0 when
    // the archive already ends at or past the room.
    if (edits.items.empty() && edits.palettes.empty()) {
        outcome.image = outcome.original;
        ArchiveSpace space(headered, original.items);
        outcome.archiveEnd = space.End() - kCopierHeaderSize;
        outcome.roomLeft =
            static_cast<std::uint32_t>(space.Room()) -
            std::min<std::uint32_t>(space.End(), static_cast<std::uint32_t>(space.Room()));
        return outcome;
    }

    // The builder is made after the palette words are written, so every build copies an image that
    // already holds the new colours.
    ArchiveBuilder builder(settings.rom, headered, original);
    std::vector<std::vector<std::uint8_t>> expected(kItemCount);
    // expected starts as the original extraction's raw bytes, and each edit replaces its item's
    // entry. The cycle below compares every rebuilt item against these entries.
    for (std::uint32_t n = 0; n < kItemCount; ++n) expected[n] = original.items[n].bytes;
    std::map<std::uint32_t, const ItemEdit*> editOf;
    for (const ItemEdit& edit : edits.items) {
        editOf[edit.item] = &edit;
        expected[edit.item] = edit.raw;
        try {
            builder.SetItem(edit.item, EncodeItem(original.items[edit.item].type,
                                                  builder.OriginalStored(edit.item), edit.raw));
        } catch (const PackError& error) {
            // EncodeItem's reason is prefixed with the edited files, the item number and the type
            // name, so the user sees which file caused it.
            throw PackError(FilesNamed(settings.tree, edit.files) + ": item " +
                            std::to_string(edit.item) + " (" +
                            ItemTypeName(original.items[edit.item].type) + ") " + error.what());
        }
    }

    // The closed loop: extract the rebuilt image and compare every file. An unchanged LZ item
    // that comes out differently read bytes an earlier item left in the shared buffer; it is
    // encoded again from its own raw bytes, which needs no such copy, and the loop goes again.
    std::vector<bool> reencoded(kItemCount, false);
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint8_t> rebuilt;
    const std::string rebuiltImage = scratch / "rebuilt.smc";
    for (;;) {
        rebuilt = builder.Build(offsets);
        std::uint16_t checksum = 0;
        // The checksum is fixed before the scratch image is written, so the check extraction sees
        // the exact bytes that will be output.
        outcome.checksumFixed = FixChecksum(rebuilt, checksum);
        outcome.checksum = checksum;
        WriteScratchFile(rebuiltImage, rebuilt);
        const ExtractionRecord check =
            RecordExtraction(rebuiltImage, scratch / "check", settings.versionIndex);
        if (check.headerless)
            throw PackError(Quoted(settings.rom) +
                            ": the rebuilt image would no longer be read as one with a copier "
                            "header; nothing was written");

        bool again = false;
        for (std::uint32_t n = 0; n < kItemCount; ++n) {
            if (check.items[n].bytes == expected[n]) continue;
            // Only an unchanged LZ item is re-encoded. A changed item, an item of another type, or
            // one already re-encoded throws instead. Because SetItem marks the item changed, the
            // cycle ends after at most one re-encode per item.
            if (IsType(original.items[n].type, ItemType::Lz) && !builder.Changed(n)) {
                builder.SetItem(
                    n, EncodeItem(original.items[n].type, builder.OriginalStored(n), expected[n]));
                reencoded[n] = true;
                again = true;
                continue;
            }
            throw PackError(Differs(PathBelow(settings.tree, RawItemName(n))));
        }
        // A re-encoded item can change size and shift placement, so the image is built and
        // extracted again before any file is compared.
        if (again) continue;

        // The files are compared only once every item's raw bytes match, using the last build's
        // extraction.
        CompareFiles(settings, original, check, edits, expected,
                     [&](std::uint32_t item) { return builder.Changed(item); });
        break;
    }

    for (std::uint32_t n = 0; n < kItemCount; ++n)
        if (offsets[n] != original.items[n].fileOffset) ++outcome.movedItems;
    for (std::uint32_t n = 0; n < kItemCount; ++n) {
        if (!builder.Changed(n)) continue;
        ChangedItem changed;
        changed.item = n;
        changed.type = original.items[n].type;
        if (const auto edit = editOf.find(n); edit != editOf.end()) {
            changed.files = edit->second->files;
            changed.detail = edit->second->detail;
        }
        changed.reencoded = reencoded[n];
        changed.oldSize = original.items[n].storedSize;
        changed.newSize = builder.EncodedSize(n);
        // Counts every later item whose new offset differs from its old one, whether or not this
        // item caused the shift.
        for (std::uint32_t later = n + 1; later < kItemCount; ++later)
            if (offsets[later] != original.items[later].fileOffset) ++changed.movedAfter;
        outcome.changed.push_back(std::move(changed));
    }
    // This measures with the table sizes, which include padding, so archiveEnd matches what the
    // size table describes.
    std::uint32_t end = builder.Space().Start();
    for (std::uint32_t n = 0; n < kItemCount; ++n)
        if (builder.TableSize(n) > 0) end = std::max(end, offsets[n] + builder.TableSize(n));
    outcome.archiveEnd = end - kCopierHeaderSize;
    // Build already refused any end past Room(), so this subtraction cannot wrap.
    outcome.roomLeft = static_cast<std::uint32_t>(builder.Space().Room()) - end;
    // Dropping the prefix added before extraction returns the image in the input's form: with its
    // copier header if it had one, without one otherwise.
    outcome.image.assign(
        rebuilt.begin() + static_cast<std::ptrdiff_t>(kCopierHeaderSize - outcome.copierHeaderSize),
        rebuilt.end());
    return outcome;
}

void WriteOutputFiles(const std::vector<OutputFile>& outputs, const std::string& rom) {
    // Every output is checked before anything is written, so a refused path leaves the disk
    // untouched.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string& path = outputs[i].path;
        if (platform::SameFile(path.c_str(), rom.c_str()))
            throw PackError(Quoted(path) +
                            ": is the image being packed (by this or another name or link); the "
                            "image is only read, so choose another output");
        if (platform::IsDirectory(path.c_str())) throw PackError(Quoted(path) + ": is a folder");
        // A path is compared only with earlier outputs, both as a string and as the same file on
        // disk, so each duplicate pair is reported once.
        for (std::size_t j = 0; j < i; ++j)
            if (outputs[j].path == path ||
                platform::SameFile(outputs[j].path.c_str(), path.c_str()))
                throw PackError(Quoted(path) + ": is given as two outputs");
    }
    std::random_device seed;
    std::mt19937 random(seed());
    std::vector<std::string> temporaries;
    auto removeTemporaries = [&] {
        for (const std::string& temporary : temporaries) platform::RemoveFile(temporary.c_str());
    };
    for (const OutputFile& output : outputs) {
        std::string temporary;
        do {
            // The temporary sits beside its output with a random ".part" suffix below 1000000. The
            // loop draws again until the name is unused.
            temporary = output.path + ".part" + std::to_string(random() % 1000000);
        } while (platform::PathExists(temporary.c_str()));
        const int error = WriteWhole(temporary, output.bytes);
        // The name is recorded before the error check, so a partly written temporary is removed
        // along with the others.
        temporaries.push_back(temporary);
        if (error != 0) {
            removeTemporaries();
            throw PackError(Quoted(output.path) + ": cannot be written: " + std::strerror(error));
        }
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // Renames run in output order. If one fails, outputs already renamed stay replaced, and
        // the temporaries are removed.
        const int error = platform::RenameOver(temporaries[i].c_str(), outputs[i].path.c_str());
        if (error != 0) {
            removeTemporaries();
            throw PackError(Quoted(outputs[i].path) +
                            ": cannot be written: " + std::strerror(error));
        }
    }
}

void WriteImageFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    const std::string& rom) {
    WriteOutputFiles({{path, bytes}}, rom);
}

}  // namespace rebuild
