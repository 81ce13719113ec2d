#include "extract/identify_image.h"

#include "archive/version_profile.h"
#include "platform/file.h"

#include <cstdio>
#include <vector>

namespace {

// What a header that looks like a cartridge's names: Japan with revision 0 is "DM snes JP 1.0",
// North America is "DM snes US"; anything else is not a version this program reads.
GameVersion HeaderVersion(const CartridgeHeader& header) {
    if (header.destination == kDestinationJapan && header.revision == 0) return GameVersion::Jp;
    if (header.destination == kDestinationNorthAmerica) return GameVersion::Us;
    return GameVersion::Unknown;
}

// The verdict from what the header names and what the archive fits.
// - A header that names another destination or revision makes the image unknown, even over an
//   archive that fits (told as a disagreement).
// - A header that names a version is believed when that version's tables fit better than chance,
//   even when they fall short of confirming it alone (a modified or damaged image). Only an
//   archive that fits the other version and not this one overrules it: the archive's version is
//   taken and the disagreement told. Over another game's bytes the tables fit no better than
//   chance, and the image stays unknown.
// - Without such a header the archive decides alone, when exactly one version's tables fit.
void Decide(ImageIdentity& identity) {
    const ArchiveFit& fit = identity.fit;
    identity.structureVersion = fit.FitsAlone();
    if (!identity.headerValid) {
        identity.version = identity.structureVersion;
        identity.confident = identity.version != GameVersion::Unknown;
        return;
    }
    const GameVersion named = identity.headerVersion;
    if (named == GameVersion::Unknown) {
        identity.headerDisagrees = identity.structureVersion != GameVersion::Unknown;
        return;
    }
    const GameVersion other = OtherVersion(named);
    if (fit.Of(other).Fits() && !fit.Of(named).Fits()) {
        identity.version = other;
        identity.headerDisagrees = true;
    } else if (fit.Of(named).BeatsChance()) {
        identity.version = named;
    }
    identity.confident = identity.version != GameVersion::Unknown;
}

// Identifies an image of imageSize bytes from the bytes read of it: all of them, or for an image
// larger than any cartridge its start as far as the cartridge headers.
ImageIdentity Identify(std::span<const std::uint8_t> bytes, std::uint64_t imageSize,
                       std::optional<ImageForm> asked) {
    ImageIdentity identity;
    identity.readable = true;
    identity.imageSize = imageSize;
    const FormDecision form = DecideImageForm(bytes, imageSize, asked);
    identity.copierHeader = form.form == ImageForm::CopierHeader;
    identity.formBasis = form.basis;
    identity.formEvidence = form.evidence;
    const CartridgeHeader& header = form.header;
    identity.headerPresent = header.present;
    identity.title = header.title;
    identity.mapMode = header.mapMode;
    identity.destination = header.destination;
    identity.revision = header.revision;
    identity.storedComplement = header.complement;
    identity.storedChecksum = header.checksum;
    identity.headerValid = header.present && header.LoRom() && header.TitlePrintable();
    if (identity.headerValid) identity.headerVersion = HeaderVersion(header);
    if (imageSize > kLargestImage) return identity;

    const std::size_t romStart = identity.copierHeader ? kCopierHeaderSize : 0;
    if (bytes.size() > romStart) {
        RomChecksum checksum(bytes.size() - romStart);
        checksum.Add(bytes.data() + romStart, bytes.size() - romStart);
        identity.computedChecksum = checksum.Value();
    }
    identity.checksumComputed = true;
    identity.checksumOk = header.present && header.checksum == identity.computedChecksum &&
                          header.ChecksumPairValid();

    const ArchiveReading archive =
        ReadArchive(ImageView(bytes, identity.copierHeader ? 0 : kCopierHeaderSize));
    identity.archive = archive.extent;
    identity.fit = archive.fit;
    Decide(identity);
    return identity;
}

}  // namespace

ImageIdentity IdentifyImage(const char* romPath, std::optional<ImageForm> form) {
    ImageIdentity identity;
    platform::File file;
    if (!file.OpenForReading(romPath)) {
        identity.openError = file.OpenError();
        return identity;
    }
    try {
        const std::int64_t size = file.Size();
        const std::uint64_t imageSize = size > 0 ? static_cast<std::uint64_t>(size) : 0;
        // One read of the image serves the form, the checksum and every look at the archive.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(
            imageSize > kLargestImage ? kCartridgeHeaderReach : imageSize));
        file.Seek(0);
        bytes.resize(file.Read(bytes.data(), bytes.size()));
        identity = Identify(bytes, imageSize, form);
    } catch (const platform::FileError& error) {
        identity.readError = error.what();
    }
    return identity;
}

ImageIdentity IdentifyImageBytes(std::span<const std::uint8_t> image,
                                 std::optional<ImageForm> form) {
    return Identify(image, image.size(), form);
}

std::string EscapedTitle(const std::string& title) {
    std::string escaped;
    for (const char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E && byte != '\\') {
            escaped += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            escaped += code;
        }
    }
    return escaped;
}
