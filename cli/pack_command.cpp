#include "cli/pack_command.h"

#include "extract/run_message.h"
#include "platform/file.h"
#include "rebuild/item_encoding.h"
#include "rebuild/pack_error.h"
#include "rebuild/pack_image.h"

#include <cstdio>

namespace cli {

namespace {

// 1204 as "1,204".
std::string Grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string Counted(std::uint64_t count, const char* one, const char* many) {
    return Grouped(count) + " " + (count == 1 ? one : many);
}

// "Misc/013.png -> item 13 (pixel runs): 1,204 -> 1,466 bytes; 11 items after it moved".
std::string ChangedLine(const rebuild::ChangedItem& item) {
    std::string files;
    for (const std::string& file : item.files) files += (files.empty() ? "" : ", ") + file;
    std::string line = (files.empty() ? "" : files + " -> ") + "item " + std::to_string(item.item) +
                       " (" + rebuild::ItemTypeName(item.type) + "): " + Grouped(item.oldSize) +
                       " -> " + Grouped(item.newSize) + " bytes";
    if (item.reencoded)
        line += ", encoded anew: it read bytes that an earlier item left in the item buffer";
    if (item.movedAfter > 0)
        line += "; " + Counted(item.movedAfter, "item after it moved", "items after it moved");
    return line;
}

std::string SummaryLine(const rebuild::PackOutcome& outcome, const PackCommandSettings& settings) {
    std::string line;
    if (outcome.changed.empty()) {
        line = "nothing edited: the image is unchanged";
    } else {
        line = Counted(outcome.changed.size(), "item changed", "items changed") + " (" +
               Counted(outcome.editedFiles, "edited file", "edited files") + "), " +
               Counted(outcome.movedItems, "item moved", "items moved") +
               "; the archive ends at 0x" + Hex(outcome.archiveEnd, 6) + " with " +
               Counted(outcome.roomLeft, "byte", "bytes") + " to spare";
        if (outcome.checksumFixed) line += "; checksum " + Hex(outcome.checksum, 4);
    }
    if (settings.dryRun) return line + "; dry run, nothing written";
    return line + "; wrote " + Quoted(settings.output);
}

}  // namespace

void PackCommand::AddTo(CLI::App& command) {
    AddGameOption(command, settings.game);
    AddCopierHeaderOption(command, settings.form);
    command.add_option("-o", settings.output,
                       "Write the rebuilt image here, in ROM's form (never over ROM itself)");
    command.add_option("--patch", settings.patches,
                       "Write a patch from ROM to the rebuilt image (not available yet)");
    command.add_flag("--dry-run", settings.dryRun, "Tell what would change and write nothing");
    command
        .add_option("ROM", settings.rom,
                    "Cartridge image: .smc with its 512-byte copier header, or .sfc without")
        ->required();
    command.add_option("TREE", settings.tree, "Folder laid out as an extraction writes it, edited")
        ->required();
}

void PackCommand::Validate() const {
    if (settings.output.empty() && !settings.dryRun)
        throw CLI::ValidationError("pack", "needs -o NEW-IMAGE or --dry-run");
}

int PackCommand::Run() const {
    if (!settings.patches.empty())
        return Fail("--patch " + Quoted(settings.patches.front()) +
                    ": patches cannot be written yet; use -o or --dry-run");
    if (!settings.output.empty() &&
        platform::SameFile(settings.output.c_str(), settings.rom.c_str()))
        return Fail(Quoted(settings.output) +
                    ": is the image being packed (by this or another name or link); the image "
                    "is only read, so choose another output");

    const IdentifiedImage image = Identify(settings.rom, settings.form);
    if (!image.failure.empty()) return Fail(image.failure);
    const std::optional<GameVersion> version =
        ChooseVersion(settings.game, settings.rom, image.identity);
    if (!version) return kExitFailed;

    std::optional<bool> copierHeader;
    if (settings.form) copierHeader = *settings.form == ImageForm::CopierHeader;
    rebuild::PackSettings pack{settings.rom, settings.tree, VersionIndex(*version), copierHeader};
    try {
        const rebuild::PackOutcome outcome = rebuild::PackImage(pack);
        if (!settings.dryRun) rebuild::WriteImageFile(settings.output, outcome.image, settings.rom);
        for (const rebuild::ChangedItem& item : outcome.changed)
            std::printf("%s\n", ChangedLine(item).c_str());
        std::printf("%s\n", SummaryLine(outcome, settings).c_str());
    } catch (const rebuild::PackError& error) {
        return Fail(error.what());
    }
    return kExitCompleted;
}

}  // namespace cli
