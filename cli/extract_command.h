// quillmere-cli extract ROM OUTPUT-FOLDER (and the bare form without the word): runs the
// extraction with the chosen picture files and manifest, and tells what it wrote or why it failed.
#pragma once

#include "cli/command_line.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cli {

enum class PictureFormat { Bmp, Png, Both };

struct ExtractSettings {
    GameChoice game;
    FormChoice form;
    PictureFormat format = PictureFormat::Bmp;
    std::optional<std::uint8_t> transparent;  // PNG only
    bool manifest = false;
    bool overwrite = false;  // write over files changed since the folder's manifest.json
    std::string rom;
    std::string output;
};

class ExtractCommand {
public:
    // Adds the options and both arguments; OUTPUT-FOLDER is required unless the bare form, which
    // also takes --info ROM, checks it itself.
    void AddTo(CLI::App& command, bool folderRequired);
    // The checks that span options; throws CLI::ParseError for a usage error.
    void Validate() const;
    bool FolderGiven() const { return folder_->count() > 0; }
    int Run() const;

    ExtractSettings settings;

private:
    CLI::Option* transparent_ = nullptr;
    CLI::Option* folder_ = nullptr;
};

}  // namespace cli
