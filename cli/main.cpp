// The commands of quillmere-cli, one file each; this file only dispatches:
//   extract [options] ROM OUTPUT-FOLDER   extracts the image's items, pictures and sounds
//   info ROM                              tells what the image is
//   pack [options] ROM TREE               rebuilds the image from an edited extraction tree
// The bare forms "quillmere-cli [options] ROM OUTPUT-FOLDER" and "quillmere-cli --info ROM" work
// as before the commands had names.
#include "cli/command_line.h"
#include "cli/extract_command.h"
#include "cli/info_command.h"
#include "cli/pack_command.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    // Named here, so that the usage lines read the same whatever path started the program.
    CLI::App app{"Unpacks the data archive, pictures and sounds of a DM cartridge image.",
                 "quillmere-cli"};
    app.set_version_flag("--version", cli::VersionText(),
                         "Print the version and what the program was built with, and exit");
    // Wide enough for "OUTPUT-FOLDER TEXT REQUIRED" and two spaces: the manual page is made
    // from this help, and help2man tells a name from its description by those spaces.
    app.get_formatter()->column_width(32);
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

    CLI::App* pack = app.add_subcommand(
        "pack", "Rebuild ROM from an edited extraction TREE into a new image (-o)");
    pack->allow_windows_style_options(false);
    cli::PackCommand packCommand;
    packCommand.AddTo(*pack);

    try {
        app.parse(argc, argv);
        if (extract->parsed()) {
            extractCommand.Validate();
        } else if (pack->parsed()) {
            packCommand.Validate();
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
    if (pack->parsed()) return packCommand.Run();
    if (bareInfo) return cli::RunInfo({bare.settings.rom, bare.settings.form});
    return bare.Run();
}
