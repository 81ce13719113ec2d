// The output tree: six subfolders of the folder the user chose, one per stage.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

enum class OutputFolder : std::size_t { Raw, Creatures, WallOrnates, FloorOrnates, Misc, Snd };

inline constexpr std::size_t kOutputFolderCount = 6;

// Indexed by OutputFolder.
inline constexpr const char* kOutputFolderNames[kOutputFolderCount] = {
    "Raw", "Creatures", "Wall_Ornates", "Floor_Ornates", "Misc", "Snd"};

inline constexpr const char* OutputFolderName(OutputFolder folder) {
    return kOutputFolderNames[static_cast<std::size_t>(folder)];
}

// The longest path a run composes below the output folder: a floor ornate picture.
inline constexpr const char kLongestRunPath[] = "Floor_Ornates/00.0.0.bmp";

// Why a stage returned false. The front ends word each kind in one place (extract/run_message).
enum class StageFailure {
    None,
    FolderNotCreated,  // the stage's own folder could not be found or created
    TypeTableCut,      // the image ends inside the item type table
    SizeTableCut,      // the image ends inside the item size table
    PaletteTablesCut,  // the image ends inside the palette tables
    CreatureTableCut,  // the image ends inside the creature table
};

// Archive items that the image's end cut short (read fewer bytes than stored, input run out, sound
// blocks missing), by item number, each counted once however many stages met it.
class CutShortItems {
public:
    static constexpr std::size_t kCapacity = 1024;  // above any item number of the archive

    void Add(std::uint32_t item) {
        if (item < kCapacity) items_.set(item);
    }
    void Merge(const CutShortItems& other) { items_ |= other.items_; }
    unsigned Count() const { return static_cast<unsigned>(items_.count()); }
    // The lowest item numbers, at most limit of them.
    std::vector<std::uint32_t> First(std::size_t limit) const {
        std::vector<std::uint32_t> first;
        for (std::size_t i = 0; i < kCapacity && first.size() < limit; ++i)
            if (items_.test(i)) first.push_back(static_cast<std::uint32_t>(i));
        return first;
    }

private:
    std::bitset<kCapacity> items_;
};

// What one stage tells its caller beyond its boolean result. Stages take it by pointer, which may
// be null when nobody asks.
struct StageReport {
    bool ran = false;
    bool succeeded = false;
    // Output files written whole by this run.
    unsigned writtenFiles = 0;
    // Output files that could not be created or written whole; the stage goes on after each.
    unsigned failedFiles = 0;
    StageFailure failure = StageFailure::None;
    // The system's error number behind the failure, 0 when there is none.
    int error = 0;
    CutShortItems cutShort;
};

// Counts one output file the stage made, written whole or not.
inline void CountFile(StageReport* report, bool written) {
    if (report) ++(written ? report->writtenFiles : report->failedFiles);
}

inline bool FailStage(StageReport* report, StageFailure why, int error = 0) {
    if (report) {
        report->failure = why;
        report->error = error;
    }
    return false;
}
