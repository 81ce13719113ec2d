// quillmere-cli pack [--game auto|jp|us] [--copier-header auto|yes|no] [-o NEW-IMAGE]
// [--patch FILE]... [--palettes] [--dry-run] ROM TREE: rebuilds the image from an edited extraction
// tree and tells each changed item, or the one reason it could not.
#pragma once

#include "cli/command_line.h"

#include <optional>
#include <string>
#include <vector>

namespace cli {

struct PackCommandSettings {
    GameChoice game;
    FormChoice form;
    std::string output;
    std::vector<std::string> patches;
    bool palettes = false;
    bool dryRun = false;
    std::string rom;
    std::string tree;
};

class PackCommand {
public:
    void AddTo(CLI::App& command);
    // Throws CLI::ParseError when there is nothing to write and no dry run.
    void Validate() const;
    int Run() const;

    PackCommandSettings settings;
};

}  // namespace cli
