// quillmere-cli extract [options] ROM OUTPUT-FOLDER   extracts the image's items, pictures and
// sounds quillmere-cli info ROM                              tells what the image is The bare forms
// "quillmere-cli [options] ROM OUTPUT-FOLDER" and "quillmere-cli --info ROM" work as before the
// commands had names. This file only dispatches; each command has a file of its own.
#include "cli/command_line.h"
#include "cli/extract_command.h"
#include "cli/info_command.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"Unpacks the data archive, pictures and sounds of a DM cartridge image."};
    app.set_version_flag("--version", "quillmere-cli " QUILLMERE_VERSION);
    // Paths may begin with a slash on every system: no option is written the Windows way.
    app.allow_windows_style_options(false);
    app.require_subcommand(0, 1);

    cli::ExtractCommand bare;
    bare.AddTo(app, false);
    bool bareInfo = false;
    app.add_flag(
        "--info", bareInfo,
        "Tell what the image is (form, cartridge header, checksum, version) and extract nothing");

    CLI::App* extract = app.add_subcommand(
        "extract", "Extract the items, pictures and sounds of ROM into OUTPUT-FOLDER");
    extract->allow_windows_style_options(false);
    cli::ExtractCommand extractCommand;
    extractCommand.AddTo(*extract, true);

    CLI::App* info = app.add_subcommand(
        "info", "Tell what the image is (form, cartridge header, checksum, version)");
    info->allow_windows_style_options(false);
    cli::InfoSettings infoSettings;
    cli::AddInfoArguments(*info, infoSettings);

    try {
        app.parse(argc, argv);
        if (extract->parsed()) {
            extractCommand.Validate();
        } else if (!info->parsed()) {
            if (bare.settings.rom.empty()) throw CLI::RequiredError("ROM");
            bare.Validate();
            if (!bareInfo && !bare.FolderGiven()) throw CLI::RequiredError("OUTPUT-FOLDER");
            if (bareInfo && bare.FolderGiven())
                throw CLI::ValidationError("--info", "takes the image alone, no OUTPUT-FOLDER");
        }
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return cli::kExitUsage;
    }
    if (extract->parsed()) return extractCommand.Run();
    if (info->parsed()) return cli::RunInfo(infoSettings);
    if (bareInfo) return cli::RunInfo({bare.settings.rom, bare.settings.form});
    return bare.Run();
}
