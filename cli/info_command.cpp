/*
 * Implements the info command: it identifies the image and prints one "key: value" line per fact
 * in a fixed order, ending with the item archive's extent. Unlike extract it never chooses a
 * version, so an unknown version is printed rather than failing; only an image that cannot be read
 * ends with kExitFailed.
 */
#include "cli/info_command.h"

#include "cli/command_line.h"
#include "extract/run_message.h"

#include <cstdio>

namespace cli {

namespace {

// Hex text with a 0x prefix; the digit count is passed straight to Hex.
std::string Prefixed(std::uint64_t value, int digits) { return "0x" + Hex(value, digits); }

void Line(const char* key, const std::string& value) {
    std::printf("%s: %s\n", key, value.c_str());
}

// Without a known archive only one line is printed. The past-end list names the items in
// firstPastEnd and adds "..." when the count exceeds them: itemsPastEnd 5 with {3, 4, 7} prints "5
// (3, 4, 7, ...)", while 2 with {3, 4} prints "2 (3, 4)".
void PrintArchive(const ArchiveExtent& archive) {
    if (!archive.known) {
        Line("archive", "none (the image ends inside the item directory)");
        return;
    }
    Line("first-item-offset", Prefixed(archive.firstItemOffset, 6));
    Line("last-item-offset", Prefixed(archive.lastItemOffset, 6));
    Line("last-item-end", Prefixed(archive.lastItemEnd, 6));
    Line("last-item-inside", archive.lastItemInside ? "yes" : "no");
    std::string pastEnd = std::to_string(archive.itemsPastEnd);
    if (archive.itemsPastEnd > 0) {
        pastEnd += " (";
        for (std::size_t i = 0; i < archive.firstPastEnd.size(); ++i)
            pastEnd += (i ? ", " : "") + std::to_string(archive.firstPastEnd[i]);
        pastEnd += archive.itemsPastEnd > archive.firstPastEnd.size() ? ", ...)" : ")";
    }
    Line("items-past-end", pastEnd);
}

}  // namespace

// ROM is required here; the bare --info form checks its own ROM argument in main instead.
void AddInfoArguments(CLI::App& command, InfoSettings& settings) {
    AddCopierHeaderOption(command, settings.form);
    command
        .add_option("ROM", settings.rom,
                    "Cartridge image: .smc with its 512-byte copier header, or .sfc without")
        ->required();
}

int RunInfo(const InfoSettings& settings) {
    const IdentifiedImage image = Identify(settings.rom, settings.form);
    if (!image.failure.empty()) return Fail(image.failure);
    const ImageIdentity& identity = image.identity;
    Line("image", settings.rom);
    Line("size", std::to_string(identity.imageSize));
    Line("form", identity.copierHeader ? "copier-header" : "headerless");
    Line("form-evidence", FormEvidence(identity));
    // Title, map mode, destination and revision are read only when the image reaches its cartridge
    // header.
    if (identity.headerPresent) {
        Line("title", EscapedTitle(identity.title));
        Line("map-mode", Prefixed(identity.mapMode, 2));
        Line("destination", Prefixed(identity.destination, 2) + " (" +
                                DestinationName(identity.destination) + ")");
        Line("revision", std::to_string(identity.revision));
    } else {
        Line("title", "(the image ends before its cartridge header)");
    }
    // Three checksum cases: no header, an image too large to compute it, or the stored sum set
    // against the computed one.
    if (!identity.headerPresent) {
        // No stored checksum to hold the computed one against.
        Line("checksum", "none (the image ends before its cartridge header)");
    } else if (!identity.checksumComputed) {
        Line("checksum", "not computed (the image is larger than any cartridge)");
    } else {
        Line("checksum", std::string(identity.checksumOk ? "ok" : "bad") + " (stored " +
                             Hex(identity.storedChecksum, 4) + ", computed " +
                             Hex(identity.computedChecksum, 4) + ")");
    }
    Line("header-version", identity.headerValid ? GameVersionName(identity.headerVersion)
                                                : "none (blank or not a LoROM header)");
    // One line per version in kGameVersions; the suffix is ", fits" when Fits holds, else ",
    // better than chance" when BeatsChance holds, else nothing.
    for (const GameVersion version : kGameVersions) {
        const ProfileFit& fit = identity.fit.Of(version);
        Line(version == GameVersion::Jp ? "tables-jp" : "tables-us",
             std::to_string(fit.fitting) + " of " + std::to_string(fit.judged) +
                 " pictures fit their items (" + std::to_string(fit.named) + " named)" +
                 (fit.Fits()          ? ", fits"
                  : fit.BeatsChance() ? ", better than chance"
                                      : ""));
    }
    Line("version", GameVersionName(identity.version));
    Line("confident", identity.confident ? "yes" : "no");
    // Printed only when the identification flags the header as disagreeing with the item archive.
    if (identity.headerDisagrees)
        Line("note", HeaderSays(identity) + ", which disagrees with its item archive");
    PrintArchive(identity.archive);
    return kExitCompleted;
}

}  // namespace cli
