/*
 * Shared pieces of the CLI commands: version text, one-line failure and warning output, the --game
 * and --copier-header options, and image identification. A command calls Identify, stops on a
 * non-empty failure line, then passes the identity to ChooseVersion, which returns a version or
 * has already printed why it cannot.
 */
#include "cli/command_line.h"

#include "base/build_info.h"
#include "extract/run_message.h"
#include "png/png_writer.h"

#include <cstdio>
#include <map>

namespace cli {

std::string VersionText() {
    // QUILLMERE_VERSION must expand to a string literal, because it is joined to its neighbours at
    // compile time before the std::string parts are added.
    return "quillmere-cli " QUILLMERE_VERSION "\nbuilt with " + CompilerDescription() + ", " +
           PngLibraryDescription();
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "quillmere-cli: %s\n", message.c_str());
    return kExitFailed;
}

void Warn(const std::string& message) {
    std::fprintf(stderr, "quillmere-cli: warning: %s\n", message.c_str());
}

void AddGameOption(CLI::App& command, GameChoice& game) {
    command
        .add_option_function<std::string>(
            "--game",
            [&game](const std::string& name) {
                // Only auto, jp or us pass the check below; auto clears the choice so that the
                // image decides.
                game = name == "auto" ? GameChoice{} : GameChoice{GameVersionFromName(name)};
            },
            "Game version: auto (default: as the image tells), jp (DM snes JP 1.0) or us "
            "(DM snes US)")
        ->check(CLI::IsMember({"auto", "jp", "us"}))
        ->option_text("auto|jp|us");
}

void AddCopierHeaderOption(CLI::App& command, FormChoice& form) {
    // The map is captured by copy because the callback runs at parse time, after this function has
    // returned.
    const std::map<std::string, FormChoice> words{
        {"auto", std::nullopt}, {"yes", ImageForm::CopierHeader}, {"no", ImageForm::Headerless}};
    command
        .add_option_function<std::string>(
            "--copier-header", [&form, words](const std::string& word) { form = words.at(word); },
            "Whether the image starts with a 512-byte copier header: auto (default: as the image "
            "tells), yes or no")
        ->check(CLI::IsMember({"auto", "yes", "no"}))
        ->option_text("auto|yes|no");
}

IdentifiedImage Identify(const std::string& rom, const FormChoice& form,
                         const std::string& outputFolder) {
    IdentifiedImage image{IdentifyImage(rom.c_str(), form), {}};
    if (image.identity.readable) return image;
    // A read error takes precedence over an open error; an open failure is worded through
    // RunFailureMessage, as a failed run would report it.
    if (!image.identity.readError.empty()) {
        image.failure = image.identity.readError;
    } else {
        ExtractionReport report;
        report.openError = image.identity.openError;
        image.failure = RunFailureMessage(kRunImageNotOpened, report, rom, outputFolder);
    }
    return image;
}

std::optional<GameVersion> ChooseVersion(const GameChoice& game, const std::string& rom,
                                         const ImageIdentity& identity) {
    if (!game) {
        if (identity.version == GameVersion::Unknown) {
            Fail(UnknownVersionMessage(rom.c_str(), identity));
            return std::nullopt;
        }
        return identity.version;
    }
    // The chosen version always wins, with a warning only on a confident disagreement: --game us
    // on an image confidently read as jp warns and returns Us.
    if (identity.confident && identity.version != *game)
        Warn(VersionMismatchMessage(*game, identity));
    return *game;
}

}  // namespace cli
