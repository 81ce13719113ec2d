// quillmere-cli [--game auto|jp|us] [--format bmp|png|both] [--transparent N] [--manifest] ROM
// OUTPUT-FOLDER quillmere-cli --info ROM Gathers the three inputs, runs the extraction and tells
// what it produced or why it failed; or tells what the image is.
#include "cli/manifest.h"
#include "base/path_buffer.h"
#include "extract/identify_image.h"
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

void Warn(const std::string& message) {
    std::fprintf(stderr, "quillmere-cli: warning: %s\n", message.c_str());
}

std::string Hex(std::uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

// --info: what identification found, one key: value per line.
int PrintInfo(const std::string& rom) {
    const ImageIdentity identity = IdentifyImage(rom.c_str());
    if (!identity.readable) {
        if (!identity.readError.empty()) return Fail(identity.readError);
        ExtractionReport report;
        report.openError = identity.openError;
        return Fail(RunFailureMessage(kRunImageNotOpened, report, rom, ""));
    }
    auto line = [](const char* key, const std::string& value) {
        std::printf("%s: %s\n", key, value.c_str());
    };
    line("image", rom);
    line("size", std::to_string(identity.imageSize));
    line("form", identity.copierHeader ? "copier-header" : "headerless");
    line("form-evidence", identity.formReasons);
    if (identity.headerPresent) {
        line("title", EscapedTitle(identity.title));
        line("map-mode", Hex(identity.mapMode, 2));
        line("destination",
             Hex(identity.destination, 2) + " (" + DestinationName(identity.destination) + ")");
        line("revision", std::to_string(identity.revision));
    } else {
        line("title", "(the image ends before its cartridge header)");
    }
    const std::string stored = "stored " + Hex(identity.storedChecksum, 4).substr(2) +
                               ", computed " + Hex(identity.computedChecksum, 4).substr(2);
    if (!identity.checksumComputed)
        line("checksum", "not computed (the image is larger than any cartridge)");
    else
        line("checksum", std::string(identity.checksumOk ? "ok" : "bad") + " (" + stored + ")");
    line("header-version", identity.headerValid ? GameVersionName(identity.headerVersion)
                                                : "none (blank or not a LoROM header)");
    for (const GameVersion version : {GameVersion::Jp, GameVersion::Us}) {
        const ProfileFit& fit = identity.fit[VersionIndex(version)];
        line(version == GameVersion::Jp ? "tables-jp" : "tables-us",
             std::to_string(fit.fitting) + " of " + std::to_string(fit.judged) +
                 " pictures fit their items (" + std::to_string(fit.named) + " named)" +
                 (fit.Fits() ? ", fits" : ""));
    }
    line("version", GameVersionName(identity.version));
    line("confident", identity.confident ? "yes" : "no");
    if (identity.headerDisagrees)
        line("note", HeaderSays(identity) + ", which disagrees with its item archive");
    const ArchiveExtent& archive = identity.archive;
    if (!archive.known) {
        line("archive", "none (the image ends inside the item directory)");
        return kExitCompleted;
    }
    line("first-item-offset", Hex(archive.firstItemOffset, 6));
    line("last-item-offset", Hex(archive.lastItemOffset, 6));
    line("last-item-end", Hex(archive.lastItemEnd, 6));
    line("last-item-inside", archive.lastItemInside ? "yes" : "no");
    std::string pastEnd = std::to_string(archive.itemsPastEnd);
    if (archive.itemsPastEnd > 0) {
        pastEnd += " (";
        for (std::size_t i = 0; i < archive.firstPastEnd.size(); ++i)
            pastEnd += (i ? ", " : "") + std::to_string(archive.firstPastEnd[i]);
        pastEnd += archive.itemsPastEnd > archive.firstPastEnd.size() ? ", ...)" : ")";
    }
    line("items-past-end", pastEnd);
    return kExitCompleted;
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
    const ImageIdentity identity = IdentifyImage(rom.c_str());
    if (!identity.readable) {
        if (!identity.readError.empty()) return Fail(identity.readError);
        report.openError = identity.openError;
        return Fail(RunFailureMessage(kRunImageNotOpened, report, rom, output));
    }

    GameVersion version = GameVersionFromName(game);
    if (game == "auto") {
        version = identity.version;
        if (version == GameVersion::Unknown)
            return Fail(UnknownVersionMessage(rom.c_str(), identity));
    } else if (identity.confident && identity.version != version) {
        Warn(VersionMismatchMessage(version, identity));
    }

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
    if (choice.manifest && !manifest.DescribeImage(rom, GameVersionName(version), identity))
        return Fail("cannot read image '" + rom + "'");
    const ExtractionOptions options{writers, choice.manifest ? &manifest : nullptr};
    // The plain run when nothing beyond the BMP files is asked for.
    const bool plain = choice.format == "bmp" && !choice.manifest;

    std::int32_t result = 0;
    try {
        result = RunExtraction(rom.c_str(), output.c_str(), VersionIndex(version), &report,
                               plain ? nullptr : &options);
    } catch (const platform::FileError& fileError) {
        return Fail(RunStoppedMessage(fileError));
    }
    PrintSummary(report);
    const int manifestError = choice.manifest ? manifest.Write() : 0;
    if (!RunSucceeded(result, report)) return Fail(RunFailureMessage(result, report, rom, output));
    for (const std::string& warning : RunWarnings(report, identity)) Warn(warning);
    if (manifestError != 0)
        return Fail("cannot write '" + manifest.Path() + "': " + std::strerror(manifestError));
    return kExitCompleted;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Unpacks the data archive, pictures and sounds of a DM cartridge image."};
    app.set_version_flag("--version", "quillmere-cli " QUILLMERE_VERSION);

    std::string game = "auto";
    std::string rom;
    std::string output;
    bool info = false;
    // Paths may begin with a slash on every system: no option is written the Windows way.
    app.allow_windows_style_options(false);
    app.add_option("--game", game,
                   "Game version: auto (default: as the image tells), jp (DM snes JP 1.0) or us "
                   "(DM snes US)")
        ->check(CLI::IsMember({"auto", "jp", "us"}));
    OutputChoice choice;
    app.add_option("--format", choice.format, "Picture files: bmp (default), png or both")
        ->check(CLI::IsMember({"bmp", "png", "both"}));
    auto* transparent = app.add_option("--transparent", choice.transparent,
                                       "PNG only: make palette index N (0-15) fully transparent")
                            ->check(CLI::Range(0, 15));
    app.add_flag("--manifest", choice.manifest,
                 "Write manifest.json: the image, every item, picture and sound, and failed files");
    app.add_flag(
        "--info", info,
        "Tell what the image is (form, cartridge header, checksum, version) and extract nothing");
    app.add_option("ROM", rom,
                   "Cartridge image: .smc with its 512-byte copier header, or .sfc without")
        ->required();
    auto* folder =
        app.add_option("OUTPUT-FOLDER", output, "Folder to extract into; created when missing");

    try {
        app.parse(argc, argv);
        if (transparent->count() > 0 && choice.format == "bmp")
            throw CLI::ValidationError("--transparent", "needs --format png or both");
        if (!info && folder->count() == 0) throw CLI::RequiredError("OUTPUT-FOLDER");
        if (info && folder->count() > 0)
            throw CLI::ValidationError("--info", "takes the image alone, no OUTPUT-FOLDER");
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return kExitUsage;
    }
    if (info) return PrintInfo(rom);
    return Extract(game, rom, output, choice);
}
