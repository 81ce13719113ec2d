// quillmere-cli --game jp|us [--format bmp|png|both] [--transparent N] [--manifest] ROM OUTPUT-FOLDER
// Gathers the three inputs, runs the extraction and tells what it produced or why it failed.
#include "cli/manifest.h"
#include "base/path_buffer.h"
#include "extract/run_extraction.h"
#include "extract/run_message.h"
#include "image/picture_writer.h"
#include "platform/file.h"
#include "platform/text.h"
#include "png/png_writer.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include <system_error>

namespace {

constexpr int kExitCompleted = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Fail(const std::string& message) {
    std::fprintf(stderr, "quillmere-cli: %s\n", message.c_str());
    return kExitFailed;
}

// One line per output folder the run worked in: its name and how many files this run wrote
// there (files of earlier runs are not counted).
void PrintSummary(const ExtractionReport& report) {
    for (std::size_t i = 0; i < kOutputFolderCount; ++i) {
        const StageReport& stage = report.stages[i];
        if (!stage.ran || stage.failure == StageFailure::FolderNotCreated) continue;
        std::printf("%-14s %u files\n", kOutputFolderNames[i], stage.writtenFiles);
    }
}

bool IsSeparator(char c) { return c == '/' || c == PathBuffer::kSeparator; }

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
        const bool separator = IsSeparator(path[i]);
        if (separator && !afterSeparator) EnsureFolder(path.substr(0, i).c_str());
        afterSeparator = separator;
    }
    return EnsureFolder(path.c_str()).error;
}

// What a run writes beyond the default BMP files.
struct OutputChoice {
    std::string format = "bmp";  // bmp, png or both
    std::optional<std::uint8_t> transparent;
    bool manifest = false;
};

int Extract(const std::string& game, const std::string& rom, const std::string& output,
            const OutputChoice& choice) {
    ExtractionReport report;
    // Refuse what the run would refuse before making any folder for it.
    if (!OutputFolderFits(output.c_str()))
        return Fail(RunFailureMessage(kRunOutputFolderRefused, report, rom, output));
    platform::File image;
    if (!image.OpenForReading(rom.c_str())) {
        report.openError = image.OpenError();
        return Fail(RunFailureMessage(kRunImageNotOpened, report, rom, output));
    }
    image.Close();

    if (const int error = MakeFolders(output); error != 0) {
        if (platform::PathExists(output.c_str()))
            return Fail("output folder '" + output + "' is not a folder");
        return Fail("cannot create output folder '" + output + "': " + std::strerror(error));
    }

    BitmapFileWriter bitmapWriter;
    PngFileWriter pngWriter(choice.transparent);
    std::vector<PictureWriter*> writers;
    if (choice.format != "png") writers.push_back(&bitmapWriter);
    if (choice.format != "bmp") writers.push_back(&pngWriter);
    Manifest manifest(output);
    if (choice.manifest && !manifest.DescribeImage(rom, game))
        return Fail("cannot read image '" + rom + "'");
    const ExtractionOptions options{writers, choice.manifest ? &manifest : nullptr};
    // The plain run when nothing beyond the BMP files is asked for.
    const bool plain = choice.format == "bmp" && !choice.manifest;

    std::int32_t result = 0;
    try {
        result = RunExtraction(rom.c_str(), output.c_str(), game == "jp" ? 0 : 1, &report,
                               plain ? nullptr : &options);
    } catch (const platform::FileError& fileError) {
        return Fail(RunStoppedMessage(fileError));
    }
    PrintSummary(report);
    const int manifestError = choice.manifest ? manifest.Write() : 0;
    if (!RunSucceeded(result, report)) return Fail(RunFailureMessage(result, report, rom, output));
    if (manifestError != 0)
        return Fail("cannot write '" + manifest.Path() + "': " + std::strerror(manifestError));
    return kExitCompleted;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Unpacks the data archive, pictures and sounds of a DM cartridge image."};
    app.set_version_flag("--version", "quillmere-cli " QUILLMERE_VERSION);

    std::string game;
    std::string rom;
    std::string output;
    // Paths may begin with a slash on every system: no option is written the Windows way.
    app.allow_windows_style_options(false);
    app.add_option("--game", game, "Game version: jp (DM snes JP 1.0) or us (DM snes US)")
        ->required()
        ->check(CLI::IsMember({"jp", "us"}));
    OutputChoice choice;
    app.add_option("--format", choice.format, "Picture files: bmp (default), png or both")
        ->check(CLI::IsMember({"bmp", "png", "both"}));
    auto* transparent =
        app.add_option("--transparent", choice.transparent,
                       "PNG only: make palette index N (0-15) fully transparent")
            ->check(CLI::Range(0, 15));
    app.add_flag("--manifest", choice.manifest,
                 "Write manifest.json: the image, every item, picture and sound, and failed files");
    app.add_option("ROM", rom, "Cartridge image (.smc, with its 512-byte copier header)")->required();
    app.add_option("OUTPUT-FOLDER", output, "Folder to extract into; created when missing")->required();

    try {
        app.parse(argc, argv);
        if (transparent->count() > 0 && choice.format == "bmp")
            throw CLI::ValidationError("--transparent", "needs --format png or both");
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return kExitUsage;
    }
    return Extract(game, rom, output, choice);
}
