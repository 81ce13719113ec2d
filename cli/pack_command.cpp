/*
 * Implements the pack subcommand: AddTo binds its options into settings, Validate checks them, and
 * Run does the work, so Run expects Validate to have passed, since it takes each patch's format
 * without checking. Run refuses any output that is ROM itself, identifies the image and picks a
 * version, then rebuilds it from the tree with rebuild::PackImage. It builds each patch from the
 * original and rebuilt bytes with any copier header cut off, and writes every file unless this is
 * a dry run. Last it prints one line per changed item, palette and patch, then a summary; the
 * anonymous helpers only format those lines.
 */
#include "cli/pack_command.h"

#include "base/grouped_number.h"
#include "extract/run_message.h"
#include "platform/file.h"
#include "rebuild/item_encoding.h"
#include "rebuild/pack_error.h"
#include "rebuild/pack_image.h"

#include "patch/patch.h"

#include <cstdio>

namespace cli {

namespace {

// The singular is taken only for exactly 1, so 0 reads "0 bytes".
std::string Counted(std::uint64_t count, const char* one, const char* many) {
    return GroupedThousands(count) + " " + (count == 1 ? one : many);
}

// "Misc/013.png -> item 13 (pixel runs): 1,204 -> 1,466 bytes; 11 items after it moved".
std::string ChangedLine(const rebuild::ChangedItem& item) {
    std::string files;
    for (const std::string& file : item.files) files += (files.empty() ? "" : ", ") + file;
    std::string line = (files.empty() ? "" : files + " -> ") + "item " + std::to_string(item.item) +
                       " (" + rebuild::ItemTypeName(item.type) +
                       "): " + GroupedThousands(item.oldSize) + " -> " +
                       GroupedThousands(item.newSize) + " bytes";
    if (item.reencoded)
        line += ", encoded anew: it read bytes that an earlier item left in the item buffer";
    if (!item.detail.empty()) line += " (" + item.detail + ")";
    // The moved count is told only when some item moved.
    if (item.movedAfter > 0)
        line += "; " + Counted(item.movedAfter, "item after it moved", "items after it moved");
    return line;
}

// "'mod.bps': BPS patch, 2,310 bytes, for ROM data of CRC-32 1A2B3C4D (without a copier header)".
std::string PatchLine(const std::string& path, patch::PatchFormat format, std::size_t size,
                      std::uint32_t sourceCrc) {
    // Any format but Bps is labelled IPS; Validate admits no other extension.
    return Quoted(path) + ": " + (format == patch::PatchFormat::Bps ? "BPS" : "IPS") + " patch, " +
           Counted(size, "byte", "bytes") + ", for ROM data of CRC-32 " + Hex(sourceCrc, 8) +
           " (without a copier header)";
}

// "Misc/013.png -> palette A row 0: 16 colours; nearest 5-bit values for colour 3 red 100 -> 99".
std::string PaletteLine(const rebuild::ChangedPalette& palette) {
    std::string files;
    for (const std::string& file : palette.files) files += (files.empty() ? "" : ", ") + file;
    std::string line = files + " -> palette " + palette.palette + " row 0: 16 colours";
    // Only the first nearest value carries the lead-in; the rest follow after commas.
    for (std::size_t i = 0; i < palette.nearest.size(); ++i)
        line += (i == 0 ? "; no 5-bit value gives " : ", ") + palette.nearest[i];
    if (!palette.nearest.empty()) line += " (the nearest taken)";
    return line;
}

std::string SummaryLine(const rebuild::PackOutcome& outcome, const PackCommandSettings& settings) {
    std::string line;
    // Only when neither items nor palettes changed is the image called unchanged.
    if (outcome.changed.empty() && outcome.palettes.empty()) {
        line = "nothing edited: the image is unchanged";
    } else {
        if (!outcome.palettes.empty())
            line = Counted(outcome.palettes.size(), "palette recoloured", "palettes recoloured") +
                   ", ";
        line += Counted(outcome.changed.size(), "item changed", "items changed") + " (" +
                Counted(outcome.editedFiles, "edited file", "edited files") + "), " +
                Counted(outcome.movedItems, "item moved", "items moved") +
                "; the archive ends at 0x" + Hex(outcome.archiveEnd, 6) + " with " +
                Counted(outcome.roomLeft, "byte", "bytes") + " to spare";
        // The checksum is told only when the pack fixed it.
        if (outcome.checksumFixed) line += "; checksum " + Hex(outcome.checksum, 4);
    }
    // A dry run returns before naming outputs, even when -o or --patch was given.
    if (settings.dryRun) return line + "; dry run, nothing written";
    std::string written;
    // Written names follow Run's order: the image first, then each patch.
    if (!settings.output.empty()) written = Quoted(settings.output);
    for (const std::string& path : settings.patches)
        written += (written.empty() ? "" : ", ") + Quoted(path);
    return line + "; wrote " + written;
}

}  // namespace

void PackCommand::AddTo(CLI::App& command) {
    AddGameOption(command, settings.game);
    AddCopierHeaderOption(command, settings.form);
    command
        .add_option("-o", settings.output,
                    "Write the rebuilt image here, in ROM's form (never over ROM itself)")
        ->option_text("NEW-IMAGE");
    command
        .add_option("--patch", settings.patches,
                    "Write a patch from ROM's data to the rebuilt image's, both without a copier "
                    "header: FILE.bps or FILE.ips (repeatable)")
        ->option_text("FILE");
    command.add_flag("--palettes", settings.palettes,
                     "An indexed picture whose colours differ from the game's writes them back to "
                     "its palette's row 0; its pixels are taken by index");
    command.add_flag("--dry-run", settings.dryRun, "Tell what would change and write nothing");
    command
        .add_option("ROM", settings.rom,
                    "Cartridge image: .smc with its 512-byte copier header, or .sfc without")
        ->required();
    command.add_option("TREE", settings.tree, "Folder laid out as an extraction writes it, edited")
        ->required();
}

void PackCommand::Validate() const {
    // For example, "pack game.sfc tree" with no -o, --patch or --dry-run is refused here.
    if (settings.output.empty() && settings.patches.empty() && !settings.dryRun)
        throw CLI::ValidationError("pack", "needs -o NEW-IMAGE, --patch FILE or --dry-run");
    for (const std::string& path : settings.patches)
        if (!patch::PatchFormatOf(path))
            throw CLI::ValidationError("--patch",
                                       Quoted(path) + ": a patch file ends in .bps or .ips");
}

int PackCommand::Run() const {
    std::vector<std::string> outputs = settings.patches;
    // The image goes first so the same-file check covers it along with every patch, all before the
    // image is read.
    if (!settings.output.empty()) outputs.insert(outputs.begin(), settings.output);
    for (const std::string& output : outputs)
        if (platform::SameFile(output.c_str(), settings.rom.c_str()))
            return Fail(Quoted(output) +
                        ": is the image being packed (by this or another name or link); the "
                        "image is only read, so choose another output");

    const IdentifiedImage image = Identify(settings.rom, settings.form);
    if (!image.failure.empty()) return Fail(image.failure);
    const std::optional<GameVersion> version =
        ChooseVersion(settings.game, settings.rom, image.identity);
    // A missing version returns kExitFailed directly, with no Fail message from here.
    if (!version) return kExitFailed;

    std::optional<bool> copierHeader;
    // With no form given, copierHeader stays empty for PackImage to settle; otherwise it is true
    // only for CopierHeader.
    if (settings.form) copierHeader = *settings.form == ImageForm::CopierHeader;
    rebuild::PackSettings pack{settings.rom, settings.tree, VersionIndex(*version), copierHeader,
                               settings.palettes};
    try {
        const rebuild::PackOutcome outcome = rebuild::PackImage(pack);
        std::vector<rebuild::OutputFile> files;
        // The rebuilt image keeps its copier header, if any, so -o gets the same form as ROM.
        if (!settings.output.empty()) files.push_back({settings.output, outcome.image});
        // Patches go from ROM data to ROM data: a copier header is no part of either.
        const auto header = static_cast<std::ptrdiff_t>(outcome.copierHeaderSize);
        // The same offset cuts both buffers: with a 512-byte header, source and target both start
        // at byte 512.
        const std::vector<std::uint8_t> source(outcome.original.begin() + header,
                                               outcome.original.end());
        const std::vector<std::uint8_t> target(outcome.image.begin() + header, outcome.image.end());
        // The source CRC is computed once and shared by every patch line.
        const std::uint32_t sourceCrc = patch::Crc32(source);
        std::vector<std::string> patchLines;
        for (const std::string& path : settings.patches) {
            const patch::PatchFormat format = *patch::PatchFormatOf(path);
            patch::MadePatch made = patch::MakeVerifiedPatch(format, source, target);
            if (!made.error.empty()) return Fail(Quoted(path) + ": " + made.error);
            patchLines.push_back(PatchLine(path, format, made.bytes.size(), sourceCrc));
            files.push_back({path, std::move(made.bytes)});
        }
        // A dry run still builds and checks every patch and reports it; only the writing is
        // skipped.
        if (!settings.dryRun) rebuild::WriteOutputFiles(files, settings.rom);
        // Report lines are printed only after the files are written.
        for (const rebuild::ChangedItem& item : outcome.changed)
            std::printf("%s\n", ChangedLine(item).c_str());
        for (const rebuild::ChangedPalette& palette : outcome.palettes)
            std::printf("%s\n", PaletteLine(palette).c_str());
        for (const std::string& line : patchLines) std::printf("%s\n", line.c_str());
        std::printf("%s\n", SummaryLine(outcome, settings).c_str());
    } catch (const rebuild::PackError& error) {
        // Only rebuild::PackError is turned into a failure here; other exceptions pass out of Run.
        return Fail(error.what());
    }
    return kExitCompleted;
}

}  // namespace cli
