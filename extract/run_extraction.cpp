#include "extract/run_extraction.h"

#include "archive/raw_items.h"
#include "archive/version_profile.h"
#include "base/path_buffer.h"
#include "extract/image_form.h"
#include "image/creatures.h"
#include "image/misc.h"
#include "image/ornates.h"
#include "image/picture_writer.h"
#include "platform/file.h"
#include "sound/sounds.h"

#include <cstring>

unsigned ExtractionReport::FailedFiles() const {
    unsigned total = 0;
    for (const StageReport& stage : stages) total += stage.failedFiles;
    return total;
}

CutShortItems ExtractionReport::CutShort() const {
    CutShortItems all;
    for (const StageReport& stage : stages) all.Merge(stage.cutShort);
    return all;
}

bool OutputFolderFits(const char* outputFolder) {
    if (!outputFolder || outputFolder[0] == '\0') return false;
    const std::size_t length = std::strlen(outputFolder);
    if (length > PathBuffer::kMaxLength) return false;
    const std::size_t separator = PathBuffer(outputFolder).EndsWithSeparator() ? 0 : 1;
    return length + separator + std::strlen(kLongestRunPath) <= PathBuffer::kMaxLength;
}

std::int32_t RunExtraction(const char* romPath, const char* outputFolder, std::int32_t versionIndex,
                           ExtractionReport* report, const ExtractionOptions* options) {
    ExtractionReport unused;
    ExtractionReport& told = report ? *report : unused;
    told = ExtractionReport{};

    // A folder whose paths the buffers would cut could make a stage write to an unrelated file,
    // and an empty one would put the tree at the file system's root: refuse both up front.
    if (!OutputFolderFits(outputFolder)) return kRunOutputFolderRefused;

    platform::File rom;
    if (!rom.OpenForReading(romPath)) {
        told.openError = rom.OpenError();
        return kRunImageNotOpened;
    }
    // An image without the copier header is read as if it stood in front: every offset of the
    // stages keeps its meaning and the tree is the headered image's.
    const std::optional<ImageForm> asked = options ? options->form : std::nullopt;
    if (DecideImageForm(rom, asked).form == ImageForm::Headerless) {
        rom.SetMissingPrefix(kCopierHeaderSize);
        told.headerless = true;
    }

    const VersionProfileJp10 jp10;
    const VersionProfileUs us;
    const VersionProfile* profile = versionIndex == 0 ? static_cast<const VersionProfile*>(&jp10)
                                                      : static_cast<const VersionProfile*>(&us);

    // Each stage gets its own copy of the folder and tells its own report.
    auto run = [&](OutputFolder folder, auto stage) {
        StageReport& stageReport = told.Stage(folder);
        stageReport.ran = true;
        stageReport.succeeded = stage(PathBuffer(outputFolder), &stageReport);
        return stageReport.succeeded;
    };

    ExtractionObserver* const observer = options ? options->observer : nullptr;
    const PictureOutput pictureOutput{
        options ? options->pictureWriters : std::span<PictureWriter* const>(), observer};
    const PictureOutput* const pictures = options ? &pictureOutput : nullptr;

    platform::File* file = &rom;
    const bool rawItems = run(OutputFolder::Raw, [&](PathBuffer folder, StageReport* stage) {
        return ExtractRawItems(file, folder, profile, stage, observer);
    });
    if (!rawItems) return kRunRawItemsFailed;

    // The later stages' results do not stop the run: each writes what it can.
    run(OutputFolder::Creatures, [&](PathBuffer folder, StageReport* stage) {
        return ExtractCreatures(file, folder, profile, stage, pictures);
    });
    run(OutputFolder::WallOrnates, [&](PathBuffer folder, StageReport* stage) {
        return ExtractOrnates(file, folder, true, profile, stage, pictures);
    });
    run(OutputFolder::FloorOrnates, [&](PathBuffer folder, StageReport* stage) {
        return ExtractOrnates(file, folder, false, profile, stage, pictures);
    });
    run(OutputFolder::Misc, [&](PathBuffer folder, StageReport* stage) {
        return ExtractMisc(file, folder, stage, pictures);
    });
    run(OutputFolder::Snd, [&](PathBuffer folder, StageReport* stage) {
        return ExtractSounds(file, folder, stage, observer);
    });
    return kRunCompleted;
}
