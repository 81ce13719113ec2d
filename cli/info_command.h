// quillmere-cli info ROM (and the older --info ROM): what the image is, one "key: value" per line.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

struct InfoSettings {
    std::string rom;
};

// The image argument; the bare --info form adds its flag itself.
void AddInfoArguments(CLI::App& command, InfoSettings& settings);
int RunInfo(const InfoSettings& settings);

}  // namespace cli
