// quillmere-cli info ROM (and the older --info ROM): what the image is, one "key: value" per line.
#pragma once

#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

struct InfoSettings {
    std::string rom;
    FormChoice form;
};

// --copier-header and the image argument; the bare --info form adds its flag itself and shares
// the extraction's options.
void AddInfoArguments(CLI::App& command, InfoSettings& settings);
int RunInfo(const InfoSettings& settings);

}  // namespace cli
