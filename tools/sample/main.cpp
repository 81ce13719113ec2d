// quillmere-sample --game jp|us [--headerless] OUT
// Writes a sample cartridge image of the project's own making, laid out for the chosen version:
// with its 512-byte copier header (.smc), or without it (--headerless, .sfc).
#include "tools/sample/sample_image.h"

#include "archive/version_profile.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"Writes a sample cartridge image, made from scratch, for trying the extraction."};
    std::string game;
    std::string output;
    // Paths may begin with a slash on every system: no option is written the Windows way.
    app.allow_windows_style_options(false);
    app.add_option("--game", game, "Version whose table offsets the image follows: jp or us")
        ->required()
        ->check(CLI::IsMember({"jp", "us"}));
    bool headerless = false;
    app.add_flag("--headerless", headerless,
                 "Leave out the 512-byte copier header (the .sfc form)");
    app.add_option("OUT", output, "Image file to write (.smc, or .sfc with --headerless)")
        ->required();
    CLI11_PARSE(app, argc, argv);

    const sample::SampleImage image =
        sample::BuildSampleImage(game == "jp" ? sample::Game::Jp : sample::Game::Us);

    std::FILE* file = std::fopen(output.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "quillmere-sample: cannot create '%s': %s\n", output.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const std::size_t skipped = headerless ? kCopierHeaderSize : 0;
    const std::size_t size = image.bytes.size() - skipped;
    const bool written = std::fwrite(image.bytes.data() + skipped, 1, size, file) == size;
    const int writeError = errno;
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "quillmere-sample: cannot write '%s': %s\n", output.c_str(),
                     std::strerror(written ? errno : writeError));
        return 1;
    }
    std::printf("%s: %zu bytes, %zu pictures, laid out for --game %s\n", output.c_str(), size,
                image.pictures.size(), game.c_str());
    return 0;
}
