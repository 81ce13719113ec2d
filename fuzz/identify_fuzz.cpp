// The form and version decisions over images made by patching the sample image of either version:
// the fuzz input may drop its copier header, cut it, patch the places a cartridge header could be,
// the item tables, either version's creature and ornate tables, the items or anywhere, and ask for
// a form. Checked: the same image gives the same answer twice, from memory and from its file; a
// form asked for is the one taken; a known version is one the archive backs.
#include "extract/identify_image.h"
#include "extract/image_form.h"
#include "fuzz/fuzz_input.h"
#include "platform/file.h"
#include "tests/support/rom_builder.h"
#include "tools/sample/sample_image.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Region {
    std::size_t offset;
    std::size_t length;
};

std::vector<Region> Regions(std::size_t imageSize) {
    std::vector<Region> regions = {
        {kCartridgeHeaderRomOffset, kCartridgeHeaderSize},                      // headerless place
        {kCopierHeaderSize + kCartridgeHeaderRomOffset, kCartridgeHeaderSize},  // copier place
        {test::kTypeTable, test::kItems},
        {test::kSizeTable, 2 * test::kItems},
        {0x48200, imageSize - 0x48200},  // the items
        {0, imageSize},
    };
    for (const test::Offsets& at : {test::kJp, test::kUs}) {
        regions.push_back({test::kHeader + at.creatures, 27 * 12});
        regions.push_back({test::kHeader + at.wallIndex, 69});
        regions.push_back({test::kHeader + at.wallTable, 624 + 4 * 54});
    }
    return regions;
}

// What identification tells, as one comparable value.
auto Answer(const ImageIdentity& identity) {
    return std::make_tuple(identity.readable, identity.copierHeader, identity.formBasis,
                           identity.formEvidence, identity.headerValid, identity.headerVersion,
                           identity.structureVersion, identity.version, identity.confident,
                           identity.headerDisagrees, identity.checksumOk, identity.computedChecksum,
                           identity.fit.jp.judged, identity.fit.jp.fitting, identity.fit.us.judged,
                           identity.fit.us.fitting, identity.archive.itemsPastEnd);
}

}  // namespace

// Input: a byte (bit 0 the version of the base image, bit 1 drops its copier header, bit 2 asks
// for a cut at the 24-bit length that follows, bits 3 and 4 ask for a form: 1 copier header,
// 2 headerless, else auto), then patches of a region byte, a 16-bit offset within the region, a
// length byte and that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Bytes jp = sample::BuildSampleImage(sample::Game::Jp).bytes;
    static const Bytes us = sample::BuildSampleImage(sample::Game::Us).bytes;
    static const std::vector<Region> regions = Regions(jp.size());

    fuzz::Input input(data, size);
    const std::uint8_t flags = input.Byte();
    Bytes image = flags & 1 ? us : jp;
    std::size_t cut = image.size();
    if (flags & 4)
        cut = (input.U16() | static_cast<std::size_t>(input.Byte()) << 16) % (image.size() + 1);
    const std::uint8_t formFlags = (flags >> 3) & 3;
    const std::optional<ImageForm> asked = formFlags == 1   ? std::optional(ImageForm::CopierHeader)
                                           : formFlags == 2 ? std::optional(ImageForm::Headerless)
                                                            : std::nullopt;
    while (input.RestSize() >= 4) {
        const Region& region = regions[input.Byte() % regions.size()];
        const std::size_t at = std::min(region.offset + input.U16() % region.length, image.size());
        const std::size_t length = input.Byte();
        const std::uint8_t* bytes = input.Rest();
        const std::size_t taken = input.Take(length);
        std::memcpy(image.data() + at, bytes, std::min(taken, image.size() - at));
    }
    image.resize(cut);
    if (flags & 2)
        image.erase(image.begin(),
                    image.begin() + static_cast<std::ptrdiff_t>(
                                        std::min<std::size_t>(kCopierHeaderSize, image.size())));

    const ImageIdentity identity = IdentifyImageBytes(image, asked);
    fuzz::Require(Answer(IdentifyImageBytes(image, asked)) == Answer(identity),
                  "the same answer twice");
    const FormDecision decision = DecideImageForm(image, image.size(), asked);
    fuzz::Require(decision.form == (identity.copierHeader ? ImageForm::CopierHeader
                                                          : ImageForm::Headerless) &&
                      decision.basis == identity.formBasis,
                  "identification takes the form's decision");

    // From the image's file, as a run and the front ends read it, the same again.
    const std::string path = fuzz::ScratchFolder("identify") + "/image.smc";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
    }
    fuzz::Require(Answer(IdentifyImage(path.c_str(), asked)) == Answer(identity),
                  "the same answer from the file");
    platform::File file;
    fuzz::Require(file.OpenForReading(path.c_str()), "the image file opens");
    const FormDecision fromFile = DecideImageForm(file, asked);
    fuzz::Require(fromFile.form == decision.form && fromFile.basis == decision.basis &&
                      fromFile.evidence == decision.evidence,
                  "the same form from the file, as a run decides it");

    if (asked) {
        fuzz::Require(decision.form == *asked && decision.basis == FormBasis::Asked,
                      "a form asked for is taken");
    } else {
        fuzz::Require(
            decision.basis != FormBasis::Assumed || decision.form == ImageForm::CopierHeader,
            "the form assumed is the copier header's");
    }
    fuzz::Require(identity.confident == (identity.version != GameVersion::Unknown),
                  "a version is known exactly when it is confident");
    if (identity.version != GameVersion::Unknown) {
        const bool archiveAlone = identity.structureVersion == identity.version;
        const bool namedAndBacked = identity.headerValid &&
                                    identity.headerVersion == identity.version &&
                                    identity.fit.Of(identity.version).BeatsChance();
        fuzz::Require(archiveAlone || namedAndBacked, "a known version is backed by the archive");
    }
    return 0;
}
