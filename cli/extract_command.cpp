#include "cli/extract_command.h"

#include "base/path_buffer.h"
#include "extract/run_extraction.h"
#include "extract/run_message.h"
#include "image/picture_writer.h"
#include "manifest/changed_files.h"
#include "manifest/manifest.h"
#include "platform/file.h"
#include "platform/text.h"
#include "png/png_writer.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace cli {

namespace {

// One line per output folder the run worked in: its name and how many files this run wrote
// there (files of earlier runs are not counted).
void PrintSummary(const ExtractionReport& report) {
    for (std::size_t i = 0; i < kOutputFolderCount; ++i) {
        const StageReport& stage = report.stages[i];
        if (!stage.ran || stage.failure == StageFailure::FolderNotCreated) continue;
        std::printf("%-14s %u files\n", kOutputFolderNames[i], stage.writtenFiles);
    }
}

// Makes the output folder and the missing folders above it, through the same system calls as the
// run, so that the path names what the run will write into (the active code page's text on
// Windows). The path is walked by characters: in a double-byte code page a second byte with the
// backslash's value ends no folder. Only the folder itself must be made: one above it may be a
// drive or a share that no call can make. 0, or the error number of the last folder.
int MakeFolders(const std::string& path) {
    bool afterSeparator = true;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (platform::IsLeadByte(path[i]) && i + 1 < path.size()) {
            ++i;
            afterSeparator = false;
            continue;
        }
        const bool separator = PathBuffer::IsSeparator(path[i]);
        if (separator && !afterSeparator) EnsureFolder(path.substr(0, i).c_str());
        afterSeparator = separator;
    }
    return EnsureFolder(path.c_str()).error;
}

std::string ChangedFilesMessage(const std::string& output, const std::vector<std::string>& paths) {
    std::string message = Quoted(output) + " holds " + std::to_string(paths.size()) +
                          (paths.size() == 1 ? " file" : " files") +
                          " changed since its manifest.json was written: ";
    for (std::size_t i = 0; i < paths.size() && i < kListedItems; ++i)
        message += (i > 0 ? ", " : "") + Quoted(paths[i]);
    if (paths.size() > kListedItems)
        message += " and " + std::to_string(paths.size() - kListedItems) + " more";
    return message + "; nothing was written (--overwrite writes over them)";
}

}  // namespace

void ExtractCommand::AddTo(CLI::App& command, bool folderRequired) {
    AddGameOption(command, settings.game);
    AddCopierHeaderOption(command, settings.form);
    const std::map<std::string, PictureFormat> formats{
        {"bmp", PictureFormat::Bmp}, {"png", PictureFormat::Png}, {"both", PictureFormat::Both}};
    command.add_option("--format", settings.format, "Picture files: bmp (default), png or both")
        ->transform(CLI::CheckedTransformer(formats))
        ->option_text("bmp|png|both");
    transparent_ = command
                       .add_option("--transparent", settings.transparent,
                                   "PNG only: make palette index N (0-15) fully transparent")
                       ->check(CLI::Range(0, 15))
                       ->option_text("N");
    command.add_flag(
        "--manifest", settings.manifest,
        "Write manifest.json: the image, every item, picture and sound, and failed files");
    command.add_flag("--overwrite", settings.overwrite,
                     "Write over files changed since the output folder's manifest.json was "
                     "written (by default the run stops and names them)");
    auto* rom = command.add_option(
        "ROM", settings.rom,
        "Cartridge image: .smc with its 512-byte copier header, or .sfc without");
    folder_ = command.add_option("OUTPUT-FOLDER", settings.output,
                                 "Folder to extract into; created when missing");
    if (folderRequired) {
        rom->required();
        folder_->required();
    }
}

void ExtractCommand::Validate() const {
    if (transparent_->count() > 0 && settings.format == PictureFormat::Bmp)
        throw CLI::ValidationError("--transparent", "needs --format png or both");
}

int ExtractCommand::Run() const {
    const std::string& rom = settings.rom;
    const std::string& output = settings.output;
    ExtractionReport report;
    // Refuse what the run would refuse before making any folder for it.
    if (!OutputFolderFits(output.c_str()))
        return Fail(RunFailureMessage(kRunOutputFolderRefused, report, rom, output));
    const IdentifiedImage image = Identify(rom, settings.form, output);
    if (!image.failure.empty()) return Fail(image.failure);
    const ImageIdentity& identity = image.identity;
    const std::optional<GameVersion> version = ChooseVersion(settings.game, rom, identity);
    if (!version) return kExitFailed;

    // The manifest.json of an earlier run tells what that run wrote: files changed since are the
    // user's edits, and nothing is written over them unless asked.
    Manifest manifest(output);
    const ChangedFiles changed = FindChangedFiles(output);
    if (!settings.overwrite && !changed.unreadable.empty())
        return Fail("cannot read " + Quoted(manifest.Path()) + " to keep the files it lists: " +
                    changed.unreadable + "; nothing was written (--overwrite writes anyway)");
    if (!settings.overwrite && !changed.paths.empty())
        return Fail(ChangedFilesMessage(output, changed.paths));
    // A folder that held a manifest gets this run's: the old one would tell files that are no
    // longer there, and a later run would take them for edits.
    const bool writeManifest = settings.manifest || changed.manifest;

    if (const int error = MakeFolders(output); error != 0) {
        if (platform::PathExists(output.c_str()))
            return Fail("output folder " + Quoted(output) + " is not a folder");
        return Fail("cannot create output folder " + Quoted(output) + ": " + std::strerror(error));
    }

    BitmapFileWriter bitmapWriter;
    PngFileWriter pngWriter(settings.transparent);
    std::vector<PictureWriter*> writers;
    if (settings.format != PictureFormat::Png) writers.push_back(&bitmapWriter);
    if (settings.format != PictureFormat::Bmp) writers.push_back(&pngWriter);
    if (writeManifest && !manifest.DescribeImage(rom, GameVersionName(*version), identity))
        return Fail("cannot read image " + Quoted(rom));
    const ExtractionOptions options{writers, writeManifest ? &manifest : nullptr, settings.form};
    // The plain run when nothing beyond the BMP files is asked for.
    const bool plain = settings.format == PictureFormat::Bmp && !writeManifest && !settings.form;

    std::int32_t result = 0;
    try {
        result = RunExtraction(rom.c_str(), output.c_str(), VersionIndex(*version), &report,
                               plain ? nullptr : &options);
    } catch (const platform::FileError& fileError) {
        return Fail(RunStoppedMessage(fileError));
    }
    PrintSummary(report);
    const int manifestError = writeManifest ? manifest.Write() : 0;
    if (!RunSucceeded(result, report)) return Fail(RunFailureMessage(result, report, rom, output));
    for (const std::string& warning : RunWarnings(report, identity)) Warn(warning);
    if (manifestError != 0)
        return Fail("cannot write " + Quoted(manifest.Path()) + ": " +
                    std::strerror(manifestError));
    return kExitCompleted;
}

}  // namespace cli
