/*
 * Works out what a user changed in an extracted tree from its raw item files, its pictures in BMP
 * or PNG and its sound WAVs. Each file that differs from the original extraction becomes a
 * candidate for its item's new raw bytes, gathered per item number in a map. After all files are
 * read, each item's candidates are checked against each other and become one ItemEdit. With
 * palettes set, indexed pictures with changed first 16 colours also yield one PaletteEdit per
 * palette.
 */
#include "rebuild/tree_edits.h"

#include "rebuild/pack_error.h"

#include "picture_reader/picture_file.h"
#include "platform/file.h"
#include "sound_reader/wav_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

namespace rebuild {

namespace {

// Both extensions are tried for each picture, so a differing BMP and PNG of one picture become two
// candidates that must agree.
constexpr const char* kPictureExtensions[] = {"bmp", "png"};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The whole file, or nothing when the tree lacks it (a folder of its path missing too).
std::optional<std::vector<std::uint8_t>> ReadTreeFile(const std::string& path) {
    platform::File file;
    if (!file.OpenForReading(path.c_str())) {
        const int error = file.OpenError();
        // ENOTDIR arises when a component of the path is a file, so the tree simply lacks this
        // file; any other open failure stops the pack.
        if (error == ENOENT || error == ENOTDIR) return std::nullopt;
        if (error == EISDIR)
            throw PackError(Quoted(path) + ": is a folder, where the extraction writes a file");
        throw PackError(Quoted(path) + ": cannot be read: " + std::strerror(error));
    }
    std::vector<std::uint8_t> bytes;
    try {
        // Read returns 0 at the end and reports failures by throwing platform::FileError.
        std::uint8_t chunk[64 * 1024];
        for (std::size_t got; (got = file.Read(chunk, sizeof chunk)) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + got);
    } catch (const platform::FileError& error) {
        throw PackError(Quoted(path) + ": cannot be read: " + std::strerror(error.Error()));
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> ReadExtracted(const ExtractionRecord& original,
                                                       const std::string& name) {
    return ReadTreeFile(original.PathOf(name));
}

// One item's edits as they come, before they are checked against each other.
struct Candidate {
    // Name below the tree; error messages join it back onto the tree.
    std::string file;
    // The whole new item, drawn or rebuilt onto the original item's bytes.
    std::vector<std::uint8_t> raw;
    // Set only for a Raw item file; such an edit may not share an item with any other.
    bool rawFile = false;
    std::string detail;
};

const char* PaletteText(PaletteName palette) { return palette == PaletteName::A ? "A" : "B"; }

// The recolouring an indexed picture gives, or nothing when its first 16 colours are the
// picture's own (fewer than 16 entries keep the rest as they are).
std::optional<PaletteEdit> RecolouringOf(const picture_reader::PictureFile& file,
                                         const PictureRecord& picture) {
    // A picture without a palette is never a recolouring; its pixels go through ToGameIndices
    // instead.
    if (!file.Indexed()) return std::nullopt;
    PaletteEdit edit;
    edit.palette = picture.palette;
    edit.colours = picture.colours;
    // Only as many entries as the file has are taken, masked to 24 bits: a file with 4 palette
    // entries replaces colours 0 to 3 and keeps 4 to 15.
    for (std::size_t i = 0; i < 16 && i < file.palette.size(); ++i)
        edit.colours[i] = file.palette[i] & 0xFFFFFF;
    // Colours equal to the picture's own mean no recolouring, even though the file is indexed.
    if (edit.colours == picture.colours) return std::nullopt;
    for (std::size_t i = 0; i < 16; ++i) {
        std::uint32_t word = 0;
        for (int channel = 0; channel < 3; ++channel) {
            const std::uint32_t value = edit.colours[i] >> (8 * channel) & 0xFF;
            const std::uint32_t narrow = NarrowChannel(value);
            // A channel no 5-bit value widens to exactly is noted: for 200, NarrowChannel gives
            // 24, which widens to 6120 / 31 = 197, so the note reads 200 -> 197.
            if (narrow * 255 / 31 != value) {
                static const char* const kNames[] = {"red", "green", "blue"};
                edit.nearest.push_back("colour " + std::to_string(i) + " " + kNames[channel] + " " +
                                       std::to_string(value) + " -> " +
                                       std::to_string(narrow * 255 / 31));
            }
            // Red takes bits 0-4, green 5-9 and blue 10-14; bit 15 stays 0.
            word |= narrow << (5 * channel);
        }
        edit.words[i] = static_cast<std::uint16_t>(word);
    }
    return edit;
}

}  // namespace

// Tries all 32 values and keeps the first with the smallest distance, since only a strictly
// smaller one replaces best; ties go to the lower value, and any channel above 255 gives 31.
std::uint32_t NarrowChannel(std::uint32_t channel) {
    std::uint32_t best = 0;
    for (std::uint32_t v = 0; v < 32; ++v) {
        const auto distance = [&](std::uint32_t c) {
            const std::uint32_t wide = c * 255 / 31;
            return wide > channel ? wide - channel : channel - wide;
        };
        if (distance(v) < distance(best)) best = v;
    }
    return best;
}

std::vector<std::uint8_t> DrawIntoRaw(std::vector<std::uint8_t> raw,
                                      const std::vector<std::uint8_t>& indices, int width,
                                      int height, std::uint32_t item) {
    // Pixels pack two a byte, left in the high half byte, so a row takes ceil(width / 2) bytes:
    // width 5 takes 3, the last holding one pixel.
    const auto rowBytes = static_cast<std::size_t>((width + 1) / 2);
    const auto w = static_cast<std::size_t>(width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        for (std::size_t b = 0; b < rowBytes; ++b) {
            const std::size_t at = y * rowBytes + b;
            const std::uint8_t left = indices[y * w + 2 * b];
            const bool hasRight = 2 * b + 1 < w;
            const std::uint8_t right = hasRight ? indices[y * w + 2 * b + 1] : 0;
            if (at < raw.size()) {
                // For an odd width the last byte of a row has no right pixel, so its low half byte
                // keeps the original.
                const int low = hasRight ? right : raw[at] & 0x0F;
                raw[at] = static_cast<std::uint8_t>(left << 4 | low);
                continue;
            }
            // Past the item's end only zero pixels are allowed: for width 5 and 30 raw bytes, rows
            // 10 onward must be all 0, and the first non-zero pixel of a byte is named.
            if (left == 0 && right == 0) continue;
            const std::size_t x = left != 0 ? 2 * b : 2 * b + 1;
            throw PackError("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") lies past the end of item " + std::to_string(item) + ", whose " +
                            std::to_string(raw.size()) + " bytes hold the picture's first " +
                            std::to_string(raw.size() / rowBytes) +
                            " rows; the rest shows as index 0 and must stay so");
        }
    }
    return raw;
}

TreeEdits ReadTreeEdits(const std::string& tree, const ExtractionRecord& original, bool palettes) {
    if (!platform::IsDirectory(tree.c_str())) {
        if (!platform::PathExists(tree.c_str())) throw PackError(Quoted(tree) + ": no such folder");
        throw PackError(Quoted(tree) + ": is not a folder");
    }
    TreeEdits edits;
    // Keyed by item number, so the final loop emits items in ascending order whichever kind of
    // file produced them.
    std::map<std::uint32_t, std::vector<Candidate>> candidates;

    for (std::uint32_t number = 0; number < original.items.size(); ++number) {
        const std::string name = RawItemName(number);
        const auto bytes = ReadTreeFile(PathBelow(tree, name));
        if (bytes && *bytes != original.items[number].bytes)
            candidates[number].push_back({name, *bytes, true, {}});
    }

    // Sorting by name makes the reading order, and so the edits and the first error thrown,
    // independent of the record's order.
    std::vector<const PictureRecord*> pictures;
    for (const PictureRecord& picture : original.pictures) pictures.push_back(&picture);
    std::sort(pictures.begin(), pictures.end(),
              [](const PictureRecord* a, const PictureRecord* b) { return a->name < b->name; });
    for (const PictureRecord* picture : pictures) {
        for (const char* extension : kPictureExtensions) {
            const std::string name = WithExtension(picture->name, extension);
            const std::string path = PathBelow(tree, name);
            const auto bytes = ReadTreeFile(path);
            if (!bytes) continue;
            std::vector<std::uint8_t> indices;
            try {
                const picture_reader::PictureFile file = picture_reader::ReadPicture(*bytes);
                if (file.width != picture->width || file.height != picture->height)
                    throw picture_reader::PictureError(
                        "is " + std::to_string(file.width) + " x " + std::to_string(file.height) +
                        " pixels; the picture is " + std::to_string(picture->width) + " x " +
                        std::to_string(picture->height) + " and must keep its size");
                const std::optional<PaletteEdit> recolouring =
                    palettes ? RecolouringOf(file, *picture) : std::nullopt;
                if (recolouring) {
                    // Pixels are taken by index here, so any index of 16 or more would point past
                    // the recoloured row.
                    for (std::size_t at = 0; at < file.indices.size(); ++at)
                        if (file.indices[at] >= 16)
                            throw picture_reader::PictureError(
                                "pixel (" +
                                std::to_string(at % static_cast<std::size_t>(file.width)) + ", " +
                                std::to_string(at / static_cast<std::size_t>(file.width)) +
                                ") has index " + std::to_string(file.indices[at]) +
                                "; a recoloured picture uses the first 16 entries only");
                    indices = file.indices;
                    // A later recolouring of the same palette must give the same colours and only
                    // adds its file; otherwise both files are named.
                    auto same = std::find_if(edits.palettes.begin(), edits.palettes.end(),
                                             [&](const PaletteEdit& other) {
                                                 return other.palette == recolouring->palette;
                                             });
                    if (same == edits.palettes.end()) {
                        edits.palettes.push_back(*recolouring);
                        edits.palettes.back().files.push_back(name);
                    } else if (same->colours != recolouring->colours) {
                        throw PackError(Quoted(PathBelow(tree, same->files.front())) + " and " +
                                        Quoted(path) + " recolour palette " +
                                        PaletteText(recolouring->palette) + " differently");
                    } else {
                        same->files.push_back(name);
                    }
                } else {
                    // Not a recolouring: indices come from ToGameIndices, given the picture's
                    // colours and original indices.
                    indices = picture_reader::ToGameIndices(
                        file, picture->colours, picture->indices, picture->width, picture->height);
                }
            } catch (const picture_reader::PictureError& error) {
                throw PackError(Quoted(path) + ": " + error.what());
            }
            // The palette edit is already recorded, so a recoloured picture whose pixels are
            // unchanged still changes its palette without editing its item.
            if (indices == picture->indices) continue;
            std::vector<std::uint8_t> raw;
            try {
                // Drawn onto the original item's bytes, not onto another edit, so two pictures of
                // one item must draw identical whole items.
                raw = DrawIntoRaw(original.items.at(picture->item).bytes, indices, picture->width,
                                  picture->height, picture->item);
            } catch (const PackError& error) {
                throw PackError(Quoted(path) + ": " + error.what());
            }
            candidates[picture->item].push_back({name, std::move(raw), false, {}});
            edits.pictures.push_back({name, picture, std::move(indices)});
        }
    }

    for (const SoundRecord& sound : original.sounds) {
        const std::string path = PathBelow(tree, sound.name);
        const auto bytes = ReadTreeFile(path);
        // A WAV identical to the one the extraction wrote is unchanged; if the extraction has
        // none, the comparison fails and the file is rebuilt.
        if (!bytes || bytes == ReadExtracted(original, sound.name)) continue;
        sound_reader::RebuiltSound rebuilt;
        try {
            rebuilt =
                sound_reader::RebuildSoundFromWav(original.items.at(sound.item).bytes, *bytes);
        } catch (const sound_reader::SoundError& error) {
            throw PackError(Quoted(path) + ": " + error.what());
        }
        // Saved again without a change of its samples or rate: the item stays as it is.
        if (rebuilt.sound.unchanged) continue;
        candidates[sound.item].push_back({sound.name, std::move(rebuilt.sound.item), false,
                                          sound_reader::DescribeSound(rebuilt)});
    }

    for (auto& [item, list] : candidates) {
        const Candidate& first = list.front();
        for (const Candidate& other : list) {
            if (&other == &first) continue;
            // A raw file conflicts with any other edit of its item even when the bytes agree.
            if (first.rawFile || other.rawFile)
                throw PackError(Quoted(PathBelow(tree, other.file)) + " and " +
                                Quoted(PathBelow(tree, first.file)) + " both edit item " +
                                std::to_string(item) +
                                ": edit the picture or the raw item, not both");
            // Drawn or rebuilt edits of one item must produce identical bytes; the first then
            // stands for all.
            if (other.raw != first.raw)
                throw PackError(Quoted(PathBelow(tree, first.file)) + " and " +
                                Quoted(PathBelow(tree, other.file)) + " edit item " +
                                std::to_string(item) + " differently");
        }
        ItemEdit edit{item, first.raw, {}, {}};
        for (const Candidate& candidate : list) {
            edit.files.push_back(candidate.file);
            if (!candidate.detail.empty()) edit.detail = candidate.detail;
        }
        edits.items.push_back(std::move(edit));
    }
    return edits;
}

}  // namespace rebuild
