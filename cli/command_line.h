// What the commands of quillmere-cli share: exit statuses, the one way a failure or a warning is
// told, the options more than one command takes, and the image's identification as the user's
// choice of version steers it.
#pragma once

#include "extract/identify_image.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace cli {

inline constexpr int kExitCompleted = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// What --version prints: the program and its version, then the compiler and libraries it was
// built with.
std::string VersionText();

// One line on stderr, "quillmere-cli: " and the message; Fail returns kExitFailed.
int Fail(const std::string& message);
void Warn(const std::string& message);

// --game: a version, or none for auto (as the image tells).
using GameChoice = std::optional<GameVersion>;
void AddGameOption(CLI::App& command, GameChoice& game);

// --copier-header: a form, or none for auto (as the image tells). Every command that reads an
// image takes it; yes and no skip the form's detection as --game jp and us skip the version's.
using FormChoice = std::optional<ImageForm>;
void AddCopierHeaderOption(CLI::App& command, FormChoice& form);

// The image's identification, or the failure line when it cannot be read at all.
struct IdentifiedImage {
    ImageIdentity identity;
    std::string failure;  // empty when the image could be read
};
IdentifiedImage Identify(const std::string& rom, const FormChoice& form,
                         const std::string& outputFolder = "");

// The version a command reads the image as: the chosen one (warning when the image says otherwise),
// or the identified one for auto; empty with the failure told when auto cannot tell it.
std::optional<GameVersion> ChooseVersion(const GameChoice& game, const std::string& rom,
                                         const ImageIdentity& identity);

}  // namespace cli
