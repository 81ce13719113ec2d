// How an image's item archive fits each version's tables, read under one form: what identification
// tells the version by, and what decides the form when the cartridge header does not.
#pragma once

#include "extract/game_version.h"

#include <cstdint>
#include <span>
#include <vector>

// An image's bytes held in memory, addressed by offsets that count the copier header whether the
// image has one or not.
class ImageView {
public:
    ImageView(std::span<const std::uint8_t> bytes, std::int64_t missingPrefix)
        : bytes_(bytes), missingPrefix_(missingPrefix) {}

    // The byte at a header-counting offset, or -1 where the image has none.
    std::int32_t Byte(std::int64_t offset) const {
        const std::int64_t at = offset - missingPrefix_;
        if (at < 0 || at >= static_cast<std::int64_t>(bytes_.size())) return -1;
        return bytes_[static_cast<std::size_t>(at)];
    }
    std::int64_t End() const { return static_cast<std::int64_t>(bytes_.size()) + missingPrefix_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::int64_t missingPrefix_;
};

// Where the archive's items lie in the image, from its item directory. Offsets count the copier
// header, present or not.
struct ArchiveExtent {
    bool known = false;                 // the item directory could be read
    std::uint32_t firstItemOffset = 0;  // where item 0 starts
    std::uint32_t lastItemOffset = 0;   // where the last item starts
    std::uint32_t lastItemEnd = 0;      // one past its last stored byte
    bool lastItemInside = false;        // the image holds the last item whole
    // Items whose stored bytes pass the image's end (types that read nothing and empty items
    // aside), and the lowest of their numbers.
    unsigned itemsPastEnd = 0;
    std::vector<std::uint32_t> firstPastEnd;
};

// How well one version's creature and ornate tables fit the archive: of the pictures they name,
// how many could be judged (the item's size is in the image) and how many of those have a raw
// size that holds the picture.
struct ProfileFit {
    unsigned named = 0;
    unsigned judged = 0;
    unsigned fitting = 0;
    // The archive alone confirms the version.
    bool Fits() const;
    // Enough fits for a cartridge header that names the version to be believed.
    bool BeatsChance() const;
};

// Both versions' fits over one reading of the image.
struct ArchiveFit {
    ProfileFit jp;
    ProfileFit us;

    const ProfileFit& Of(GameVersion version) const { return version == GameVersion::Jp ? jp : us; }
    // The one version whose tables fit; Unknown when none or both do.
    GameVersion FitsAlone() const;
    bool AnyFits() const { return jp.Fits() || us.Fits(); }
};

struct ArchiveReading {
    ArchiveExtent extent;
    ArchiveFit fit;
};

// Reads the item directory as the first stage places it and walks each version's pictures as the
// picture stages do. Nothing known when the image ends inside the directory.
ArchiveReading ReadArchive(const ImageView& image);
