// Image forms, the cartridge header's checksum and the version found by itself: against images
// built here (the sample image of each version, altered, cut or replaced).
#include "extract/identify_image.h"
#include "extract/image_form.h"
#include "extract/run_extraction.h"
#include "extract/run_message.h"

#include "tests/support/process.h"
#include "tests/support/rom_builder.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::TempDir;
constexpr auto kJp = sample::Game::Jp;
constexpr auto kUs = sample::Game::Us;

// Where the cartridge header lies in an image with its copier header, and its fields, written out
// here apart from the product's constants.
constexpr std::size_t kCartridge = 512 + 0x7FC0;
constexpr std::size_t kTitleAt = kCartridge;
constexpr std::size_t kMapModeAt = kCartridge + 0x15;
constexpr std::size_t kDestinationAt = kCartridge + 0x19;
constexpr std::size_t kRevisionAt = kCartridge + 0x1B;
constexpr std::size_t kComplementAt = kCartridge + 0x1C;
constexpr std::size_t kChecksumAt = kCartridge + 0x1E;
constexpr std::size_t kResetVectorAt = kCartridge + 0x3C;

Bytes Random(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

const Bytes& Sample(sample::Game game) { return test::Sample(game).bytes; }

Bytes Headerless(const Bytes& image) { return Bytes(image.begin() + 512, image.end()); }

std::uint16_t Word(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The ROM laid out to a power of two the naive way: the largest power-of-two part once, then the
// rest, itself laid out so, repeated until it is as long as that part.
Bytes Mirrored(const Bytes& rom) {
    std::size_t part = 1;
    while (part * 2 <= rom.size()) part *= 2;
    if (rom.empty() || part == rom.size()) return rom;
    Bytes laidOut(rom.begin(), rom.begin() + static_cast<std::ptrdiff_t>(part));
    const Bytes rest = Mirrored(Bytes(rom.begin() + static_cast<std::ptrdiff_t>(part), rom.end()));
    for (std::size_t filled = 0; filled < part; filled += rest.size())
        laidOut.insert(laidOut.end(), rest.begin(), rest.end());
    return laidOut;
}

std::uint16_t NaiveChecksum(const Bytes& rom) {
    std::uint32_t sum = 0;
    for (const std::uint8_t byte : Mirrored(rom)) sum += byte;
    return static_cast<std::uint16_t>(sum);
}

// ---- Checksum --------------------------------------------------------------------------------

struct ChecksumCase {
    const char* name;
    std::size_t size;
    std::size_t laidOutSize;  // what the naive layout must come to
};

class ChecksumTest : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumTest, MatchesTheMirroredSumInAnyPieces) {
    const ChecksumCase& c = GetParam();
    const Bytes rom = Random(c.size, static_cast<std::uint32_t>(c.size));
    ASSERT_EQ(Mirrored(rom).size(), c.laidOutSize);
    const std::uint16_t expected = NaiveChecksum(rom);

    RomChecksum whole(rom.size());
    whole.Add(rom.data(), rom.size());
    EXPECT_EQ(whole.Value(), expected);

    // Pieces that straddle the parts' borders give the same.
    RomChecksum pieces(rom.size());
    for (std::size_t at = 0; at < rom.size(); at += 40961)
        pieces.Add(rom.data() + at, std::min<std::size_t>(40961, rom.size() - at));
    EXPECT_EQ(pieces.Value(), expected);
}

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

INSTANTIATE_TEST_SUITE_P(RomChecksum, ChecksumTest,
                         ::testing::Values(ChecksumCase{"PowerOfTwo512KiB", 512 * KiB, 512 * KiB},
                                           ChecksumCase{"Odd640KiB", 640 * KiB, 1 * MiB},
                                           ChecksumCase{"Odd1536KiB", 1536 * KiB, 2 * MiB},
                                           ChecksumCase{"Odd2560KiB", 2560 * KiB, 4 * MiB},
                                           ChecksumCase{"ThreeParts608KiB", 608 * KiB, 1 * MiB},
                                           ChecksumCase{"NotWholeKiB", 96 * KiB + 3, 128 * KiB}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RomChecksum, WorkedExampleRepeatsTheLastPart) {
    // 2.5 MiB: the first 2 MiB of ones and 512 KiB of twos count 2 Mi + 4 x 1 Mi = 6 Mi, which is
    // 0x600000: 0 in 16 bits; one more byte of value 5 in the first part makes it 5.
    Bytes rom(2 * MiB, 1);
    rom.resize(2560 * KiB, 2);
    rom[0] = 6;
    RomChecksum checksum(rom.size());
    checksum.Add(rom.data(), rom.size());
    EXPECT_EQ(checksum.Value(), 5);
}

TEST(RomChecksum, SampleImageCarriesItsOwn) {
    for (const sample::Game game : {sample::Game::Jp, sample::Game::Us}) {
        const Bytes& image = Sample(game);
        const std::uint16_t sum = NaiveChecksum(Headerless(image));
        EXPECT_EQ(Word(image, kChecksumAt), sum);
        EXPECT_EQ(Word(image, kComplementAt), static_cast<std::uint16_t>(~sum));
    }
}

// ---- Identification --------------------------------------------------------------------------

struct IdentifyCase {
    const char* name;
    std::function<Bytes()> make;
    bool copierHeader;
    FormBasis formBasis;
    GameVersion version;
    bool confident;
    GameVersion headerVersion;
    bool checksumOk;
    bool headerDisagrees;
};

Bytes Altered(sample::Game game, std::map<std::size_t, std::uint8_t> bytes) {
    Bytes image = Sample(game);
    for (const auto& [at, value] : bytes) image[at] = value;
    return image;
}

Bytes BlankHeader(Bytes image) {
    std::fill(image.begin() + kCartridge, image.begin() + kCartridge + 0x40, 0);
    return image;
}
Bytes BlankHeader(sample::Game game) { return BlankHeader(Sample(game)); }

// Random bytes at both places a cartridge header could be, whatever the image's form.
Bytes JunkHeaders(Bytes image, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (const std::size_t at : {kCartridge - 512, kCartridge})
        for (std::size_t i = 0; i < 0x40 && at + i < image.size(); ++i)
            image[at + i] = static_cast<std::uint8_t>(random());
    return image;
}

Bytes Cut(Bytes image, std::size_t size) {
    image.resize(size);
    return image;
}

// Stores the checksum of the ROM data and its complement in the header of an image with its
// copier header.
Bytes WithChecksum(Bytes image) {
    const std::uint16_t sum = NaiveChecksum(Headerless(image));
    image[kChecksumAt] = static_cast<std::uint8_t>(sum);
    image[kChecksumAt + 1] = static_cast<std::uint8_t>(sum >> 8);
    image[kComplementAt] = static_cast<std::uint8_t>(~sum);
    image[kComplementAt + 1] = static_cast<std::uint8_t>(~sum >> 8);
    return image;
}

// The sample image with the packed picture items whose count (in item order) the predicate picks
// made to hold nothing a table could fit: a pixel-run item's width, an LZ item's length set to 0.
// Its own cartridge header stays, with the checksum made right again: a modified image.
Bytes BrokenPictures(sample::Game game, const std::function<bool(unsigned)>& broken) {
    const sample::SampleImage& image = test::Sample(game);
    test::RomBuilder rom(image.bytes);
    unsigned packed = 0;
    for (const sample::DrawnPicture& picture : image.pictures) {
        const std::uint8_t type = image.itemTypes[picture.item];
        if (type != 2 && type != 3) continue;
        if (!broken(packed++)) continue;
        const std::size_t at = rom.ItemOffset(picture.item);
        if (type == 2)
            rom.Put(at, {0});
        else
            rom.Put(at + 2, {0, 0});
    }
    return WithChecksum(rom.Bytes());
}

// About one picture in ten no longer fits (231 of the 258 the tables name), as in a modified image.
Bytes OneInTenBroken(sample::Game game) {
    return BrokenPictures(game, [](unsigned n) { return n % 8 == 0; });
}
// Only some three in eight still fit (97 of 258): more than chance, less than half.
Bytes MostBroken(sample::Game game) {
    return BrokenPictures(game, [](unsigned n) { return n % 4 != 0; });
}

// Another cartridge altogether: a sound header of its own (title, LoROM, Japan, revision 0, a
// checksum that holds) over random bytes.
Bytes AnotherGame() {
    Bytes image = Random(512 + 1 * MiB, 99);
    std::fill(image.begin(), image.begin() + 512, 0);
    const std::string title = "SOME OTHER CARTRIDGE ";
    std::copy(title.begin(), title.end(), image.begin() + kTitleAt);
    image[kMapModeAt] = 0x20;
    image[kDestinationAt] = 0x00;
    image[kRevisionAt] = 0;
    image[kResetVectorAt] = 0x00;
    image[kResetVectorAt + 1] = 0x80;
    image[kComplementAt] = image[kComplementAt + 1] = 0xFF;
    image[kChecksumAt] = image[kChecksumAt + 1] = 0x00;
    return WithChecksum(image);
}

class IdentifyTest : public ::testing::TestWithParam<IdentifyCase> {};

TEST_P(IdentifyTest, TellsFormAndVersion) {
    const IdentifyCase& c = GetParam();
    TempDir dir;
    test::WriteFile(dir / "image", c.make());
    const ImageIdentity identity = IdentifyImage((dir / "image").c_str());
    ASSERT_TRUE(identity.readable) << identity.readError;
    EXPECT_EQ(identity.copierHeader, c.copierHeader) << identity.formEvidence;
    EXPECT_EQ(identity.formBasis, c.formBasis) << identity.formEvidence;
    EXPECT_EQ(identity.version, c.version);
    EXPECT_EQ(identity.confident, c.confident);
    EXPECT_EQ(identity.headerVersion, c.headerVersion);
    EXPECT_EQ(identity.checksumOk, c.checksumOk);
    EXPECT_EQ(identity.headerDisagrees, c.headerDisagrees);
}

using G = GameVersion;
using B = FormBasis;
// Sizes that give no clue: neither whole 32 KiB banks nor 512 bytes over them.
constexpr std::size_t kOddCut = 500000;
constexpr std::size_t kOddCutHeaderless = 470001;

INSTANTIATE_TEST_SUITE_P(
    IdentifyImage, IdentifyTest,
    ::testing::Values(
        IdentifyCase{"Jp", [] { return Sample(kJp); }, true, B::CartridgeHeader, G::Jp, true, G::Jp,
                     true, false},
        IdentifyCase{"Us", [] { return Sample(kUs); }, true, B::CartridgeHeader, G::Us, true, G::Us,
                     true, false},
        IdentifyCase{"JpHeaderless", [] { return Headerless(Sample(kJp)); }, false,
                     B::CartridgeHeader, G::Jp, true, G::Jp, true, false},
        IdentifyCase{"UsHeaderless", [] { return Headerless(Sample(kUs)); }, false,
                     B::CartridgeHeader, G::Us, true, G::Us, true, false},
        // Size no clue (an overdump, a cut): the header decides, at either place.
        IdentifyCase{"UsOverdumped",
                     [] {
                         Bytes image = Sample(kUs);
                         image.resize(image.size() + 1000, 0xFF);
                         return image;
                     },
                     true, B::CartridgeHeader, G::Us, true, G::Us, false, false},
        IdentifyCase{"JpHeaderlessCut", [] { return Cut(Headerless(Sample(kJp)), 622592 - 30000); },
                     false, B::CartridgeHeader, G::Jp, true, G::Jp, false, false},
        // A headered image cut to whole banks: the header outweighs the size's clue.
        IdentifyCase{"JpCutToWholeBanks", [] { return Cut(Sample(kJp), 18 * 0x8000); }, true,
                     B::CartridgeHeader, G::Jp, true, G::Jp, false, false},
        // The archive tells the version alone under a blank header, and the form with it.
        IdentifyCase{"BlankHeaderOverJp", [] { return BlankHeader(kJp); }, true, B::Archive, G::Jp,
                     true, G::Unknown, false, false},
        IdentifyCase{"BlankHeaderOverUsHeaderless", [] { return Headerless(BlankHeader(kUs)); },
                     false, B::Archive, G::Us, true, G::Unknown, false, false},
        // Junk at both header places of a cut image: the archive keeps each form's reading, and
        // cut to whole banks the archive outweighs the size's clue too.
        IdentifyCase{"JunkHeadersOverCutJp",
                     [] { return Cut(JunkHeaders(Sample(kJp), 1), kOddCut); }, true, B::Archive,
                     G::Jp, true, G::Unknown, false, false},
        IdentifyCase{"JunkHeadersOverCutUsHeaderless",
                     [] { return Cut(JunkHeaders(Headerless(Sample(kUs)), 2), kOddCutHeaderless); },
                     false, B::Archive, G::Us, true, G::Unknown, false, false},
        IdentifyCase{"JunkHeadersOverJpCutToWholeBanks",
                     [] { return Cut(JunkHeaders(Sample(kJp), 3), 15 * 0x8000); }, true, B::Archive,
                     G::Jp, true, G::Unknown, false, false},
        // Nothing tells the form: the copier header's is assumed.
        IdentifyCase{"JunkHeadersOverRandomBytes",
                     [] { return JunkHeaders(Random(kOddCut, 4), 5); }, true, B::Assumed,
                     G::Unknown, false, G::Unknown, false, false},
        // A header naming the other version: the archive wins and the disagreement is told.
        IdentifyCase{"JpArchiveUsHeader", [] { return Altered(kJp, {{kDestinationAt, 0x01}}); },
                     true, B::CartridgeHeader, G::Jp, true, G::Us, false, true},
        IdentifyCase{"UsArchiveJpHeader", [] { return Altered(kUs, {{kDestinationAt, 0x00}}); },
                     true, B::CartridgeHeader, G::Us, true, G::Jp, false, true},
        // An honest header over an archive of its version that fits in part: believed. Without
        // the header, the archive alone still confirms one in ten broken, but not five in eight.
        IdentifyCase{"JpHeaderOverOneInTenBroken", [] { return OneInTenBroken(kJp); }, true,
                     B::CartridgeHeader, G::Jp, true, G::Jp, true, false},
        IdentifyCase{"UsHeaderOverMostBroken", [] { return MostBroken(kUs); }, true,
                     B::CartridgeHeader, G::Us, true, G::Us, true, false},
        IdentifyCase{"BlankHeaderOverOneInTenBroken",
                     [] { return BlankHeader(OneInTenBroken(kUs)); }, true, B::Archive, G::Us, true,
                     G::Unknown, false, false},
        IdentifyCase{"BlankHeaderOverMostBroken", [] { return BlankHeader(MostBroken(kJp)); }, true,
                     B::Size, G::Unknown, false, G::Unknown, false, false},
        // Another revision, another region: not a version this program reads, whatever the archive.
        IdentifyCase{"JpRevision1", [] { return Altered(kJp, {{kRevisionAt, 1}}); }, true,
                     B::CartridgeHeader, G::Unknown, false, G::Unknown, false, true},
        IdentifyCase{"EuropeanHeader", [] { return Altered(kUs, {{kDestinationAt, 0x02}}); }, true,
                     B::CartridgeHeader, G::Unknown, false, G::Unknown, false, true},
        IdentifyCase{"AnotherGame", AnotherGame, true, B::CartridgeHeader, G::Unknown, false, G::Jp,
                     true, false},
        IdentifyCase{"RandomBytes", [] { return Random(768 * KiB, 5); }, false, B::Size, G::Unknown,
                     false, G::Unknown, false, false},
        IdentifyCase{"CutInsideTheHeader", [] { return Cut(Sample(kJp), kCartridge + 30); }, true,
                     B::Assumed, G::Unknown, false, G::Unknown, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

// What the program reads is a version backed by the archive, or none: so the dialog, which checks
// a confident version, checks what the command line takes.
TEST_P(IdentifyTest, AVersionIsKnownExactlyWhenItIsConfident) {
    TempDir dir;
    test::WriteFile(dir / "image", GetParam().make());
    const ImageIdentity identity = IdentifyImage((dir / "image").c_str());
    EXPECT_EQ(identity.confident, identity.version != GameVersion::Unknown);
}

// A form asked for is taken as it is, and nothing of the image counts for it.
TEST_P(IdentifyTest, AskedFormIsTaken) {
    const Bytes image = GetParam().make();
    for (const ImageForm form : {ImageForm::CopierHeader, ImageForm::Headerless}) {
        const ImageIdentity identity = IdentifyImageBytes(image, form);
        EXPECT_EQ(identity.copierHeader, form == ImageForm::CopierHeader);
        EXPECT_EQ(identity.formBasis, FormBasis::Asked);
    }
}

TEST(IdentifyImage, CutImageTellsTheArchiveExtent) {
    TempDir dir;
    Bytes image = Sample(kUs);
    const std::size_t full = image.size();
    test::WriteFile(dir / "whole.smc", image);
    image.resize(full - 100000);
    test::WriteFile(dir / "cut.smc", image);

    const ImageIdentity whole = IdentifyImage((dir / "whole.smc").c_str());
    ASSERT_TRUE(whole.archive.known);
    EXPECT_EQ(whole.archive.firstItemOffset, 0x48200u);
    EXPECT_TRUE(whole.archive.lastItemInside);
    EXPECT_LE(whole.archive.lastItemEnd, full);
    EXPECT_EQ(whole.archive.itemsPastEnd, 0u);

    const ImageIdentity cut = IdentifyImage((dir / "cut.smc").c_str());
    ASSERT_TRUE(cut.archive.known);
    EXPECT_FALSE(cut.archive.lastItemInside);
    EXPECT_GT(cut.archive.itemsPastEnd, 0u);
    ASSERT_FALSE(cut.archive.firstPastEnd.empty());
    EXPECT_EQ(cut.archive.lastItemEnd, whole.archive.lastItemEnd);
    // Still this version: most of its pictures lie before the cut.
    EXPECT_EQ(cut.version, G::Us);
}

// A file larger than any cartridge is not read whole: its header is told, its version is not.
TEST(IdentifyImage, FileLargerThanAnyCartridgeStaysUnknown) {
    TempDir dir;
    test::WriteFile(dir / "large.smc", Sample(kJp));
    fs::resize_file(dir / "large.smc", 16 * MiB + 512 + 1);
    const ImageIdentity identity = IdentifyImage((dir / "large.smc").c_str());
    ASSERT_TRUE(identity.readable);
    EXPECT_EQ(identity.headerVersion, G::Jp);
    EXPECT_FALSE(identity.checksumComputed);
    EXPECT_FALSE(identity.archive.known);
    EXPECT_EQ(identity.version, G::Unknown);
}

TEST(IdentifyImage, ImageThatCannotBeOpenedIsNotReadable) {
    TempDir dir;
    const ImageIdentity missing = IdentifyImage((dir / "none.smc").c_str());
    EXPECT_FALSE(missing.readable);
    EXPECT_EQ(missing.openError, ENOENT);
}

TEST(IdentifyImage, TitleEscapesWhatIsNotPrintable) {
    EXPECT_EQ(EscapedTitle(std::string("AB\0C\xFF\\", 6)), "AB\\x00C\\xFF\\x5C");
}

// ---- Without evidence the copier header stays -------------------------------------------------

// Images with fresh random bytes at both header places, cut at a size of every remainder modulo
// 32 KiB (and at one of seven bank counts with it), each of six sources: random bytes alone and
// after a zeroed copier header, and the sample image of either version with and without its copier
// header. No junk is ever taken for a cartridge header. Random bytes, with no size clue, are
// always read with the copier header, for lack of evidence; with one, as the size says. A sample
// image keeps its own form whatever its size: its archive fits that reading only.
TEST(ImageForm, WithoutEvidenceTheCopierHeaderStays) {
    struct Source {
        const char* name;
        Bytes bytes;
        std::optional<ImageForm> archiveForm;  // the form its archive fits, for a sample image
        GameVersion version;
    };
    constexpr std::size_t kLeast = 0x40000;  // the sample's item data begins at 0x48200
    Bytes afterCopierHeader(512, 0);
    const Bytes noise = Random(0x78000, 11);
    afterCopierHeader.insert(afterCopierHeader.end(), noise.begin(), noise.end());
    const Source sources[] = {
        {"random", noise, std::nullopt, G::Unknown},
        {"random after a copier header", afterCopierHeader, std::nullopt, G::Unknown},
        {"jp", Sample(kJp), ImageForm::CopierHeader, G::Jp},
        {"us", Sample(kUs), ImageForm::CopierHeader, G::Us},
        {"jp headerless", Headerless(Sample(kJp)), ImageForm::Headerless, G::Jp},
        {"us headerless", Headerless(Sample(kUs)), ImageForm::Headerless, G::Us},
    };
    std::mt19937 random(17);
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        Bytes image = source.bytes;
        unsigned images = 0, identified = 0, wrong = 0;
        std::string firstWrong;
        std::map<FormBasis, unsigned> bases;
        for (std::size_t remainder = 0; remainder < 0x8000; ++remainder) {
            const std::size_t size = kLeast + 0x8000 * (remainder % 7) + remainder;
            for (const std::size_t at : {kCartridge - 512, kCartridge})
                for (std::size_t i = 0; i < 0x40; ++i)
                    image[at + i] = static_cast<std::uint8_t>(random());
            const std::span<const std::uint8_t> cut(image.data(), size);
            const FormDecision decision = DecideImageForm(cut, size);
            ++images;
            ++bases[decision.basis];

            const bool clue = remainder == 0 || remainder == 512;
            const ImageForm expected = source.archiveForm ? *source.archiveForm
                                       : remainder == 0   ? ImageForm::Headerless
                                                          : ImageForm::CopierHeader;
            const FormBasis expectedBasis = source.archiveForm ? FormBasis::Archive
                                            : clue             ? FormBasis::Size
                                                               : FormBasis::Assumed;
            bool right = decision.form == expected && decision.basis == expectedBasis;
            // Every 64th image is identified whole: the version comes with the form.
            if (remainder % 64 == 0) {
                ++identified;
                right = right && IdentifyImageBytes(cut).version == source.version;
            }
            if (!right && wrong++ == 0)
                firstWrong = "size " + std::to_string(size) + ": " + decision.evidence;
        }
        EXPECT_EQ(images, 0x8000u);
        EXPECT_EQ(identified, 0x200u);
        EXPECT_EQ(wrong, 0u) << firstWrong;
        EXPECT_EQ(bases[FormBasis::CartridgeHeader], 0u);
    }
}

// ---- Headerless images extract exactly as headered ones --------------------------------------

// Every file below a folder by relative path, with its bytes.
std::map<std::string, Bytes> Tree(const std::string& root) {
    std::map<std::string, Bytes> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            tree[fs::relative(entry.path(), root).generic_string()] =
                test::ReadFile(entry.path().string());
    return tree;
}

// FNV-1a over each file's relative path and bytes, in path order.
std::uint64_t TreeDigest(const std::map<std::string, Bytes>& tree) {
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&](std::uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (const auto& [path, bytes] : tree) {
        for (const char c : path) add(static_cast<std::uint8_t>(c));
        add(0);
        for (const std::uint8_t byte : bytes) add(byte);
        add(0);
    }
    return hash;
}

// The tree the code before headerless images and identification wrote for the sample image of
// either version (1084 files), taken with that code: the cartridge header the sample now carries
// lies outside every item and table, so the tree must not change by a byte.
constexpr std::uint64_t kSampleTreeDigest = 0x87481412b04729b5ull;

class HeaderlessTest : public ::testing::TestWithParam<sample::Game> {};

TEST_P(HeaderlessTest, GivesTheHeaderedTreeByteForByte) {
    const sample::Game game = GetParam();
    TempDir dir;
    test::WriteFile(dir / "image.smc", Sample(game));
    test::WriteFile(dir / "image.sfc", Headerless(Sample(game)));
    const std::int32_t index = game == kJp ? 0 : 1;
    fs::create_directory(dir / "smc");
    fs::create_directory(dir / "sfc");

    ExtractionReport headered, headerless;
    ASSERT_EQ(RunExtraction((dir / "image.smc").c_str(), (dir / "smc").c_str(), index, &headered),
              kRunCompleted);
    ASSERT_EQ(RunExtraction((dir / "image.sfc").c_str(), (dir / "sfc").c_str(), index, &headerless),
              kRunCompleted);
    EXPECT_FALSE(headered.headerless);
    EXPECT_TRUE(headerless.headerless);
    EXPECT_EQ(headerless.CutShort().Count(), 0u);
    EXPECT_TRUE(RunWarnings(headerless, IdentifyImage((dir / "image.sfc").c_str())).empty());

    const auto tree = Tree(dir / "smc");
    EXPECT_EQ(tree.size(), 1084u);
    EXPECT_EQ(TreeDigest(tree), kSampleTreeDigest);
    EXPECT_TRUE(Tree(dir / "sfc") == tree);
}

// The command line, left to itself, picks each form's version and writes the same tree.
TEST_P(HeaderlessTest, AutoPicksTheVersionOfEitherForm) {
    const sample::Game game = GetParam();
    TempDir dir;
    test::WriteFile(dir / "image.smc", Sample(game));
    test::WriteFile(dir / "image.sfc", Headerless(Sample(game)));
    const char* asked = game == kJp ? "jp" : "us";

    const test::ProcessResult explicitRun =
        test::RunProgram(QUILLMERE_CLI, {"--game", asked, dir / "image.smc", dir / "asked"});
    ASSERT_EQ(explicitRun.status, 0) << explicitRun.err;
    for (const char* name : {"image.smc", "image.sfc"}) {
        const std::string out = dir / (std::string("auto-") + name);
        const test::ProcessResult r = test::RunProgram(QUILLMERE_CLI, {dir / name, out});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(Tree(out) == Tree(dir / "asked")) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(RunExtraction, HeaderlessTest, ::testing::Values(kJp, kUs),
                         [](const auto& row) {
                             return std::string(row.param == kJp ? "Jp" : "Us");
                         });

// ---- Cut and odd-sized images keep the copier header's reading -------------------------------

struct ReadingCase {
    const char* name;
    std::function<Bytes()> make;
    const char* game;
    bool autoTells;  // left to itself, the command line finds the version
    bool assumed;    // nothing in the image tells the form: the run says so
};

class CopierReadingTest : public ::testing::TestWithParam<ReadingCase> {};

// The tree of the copier header's reading (--copier-header yes, as every image was read before the
// form was told) is what an explicit --game writes, and auto where the archive tells the version.
TEST_P(CopierReadingTest, ExplicitAndAutoWriteTheCopierHeaderTree) {
    const ReadingCase& c = GetParam();
    TempDir dir;
    const std::string image = dir / "image.smc";
    test::WriteFile(image, c.make());
    const test::ProcessResult forced = test::RunProgram(
        QUILLMERE_CLI, {"--game", c.game, "--copier-header", "yes", image, dir / "forced"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_FALSE(forced.err.find("copier header") != std::string::npos) << forced.err;
    const auto tree = Tree(dir / "forced");

    const test::ProcessResult asked =
        test::RunProgram(QUILLMERE_CLI, {"--game", c.game, image, dir / "asked"});
    ASSERT_EQ(asked.status, 0) << asked.err;
    EXPECT_TRUE(Tree(dir / "asked") == tree);
    EXPECT_EQ(asked.err.find("for lack of evidence") != std::string::npos, c.assumed) << asked.err;
    if (c.assumed) {
        EXPECT_NE(asked.err.find("--copier-header no reads it without one"), std::string::npos)
            << asked.err;
    }

    const test::ProcessResult left = test::RunProgram(QUILLMERE_CLI, {image, dir / "auto"});
    ASSERT_EQ(left.status, c.autoTells ? 0 : 1) << left.err;
    if (c.autoTells) {
        EXPECT_TRUE(Tree(dir / "auto") == tree);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RunExtraction, CopierReadingTest,
    ::testing::Values(
        ReadingCase{"JpCutInsideItsItems", [] { return Cut(JunkHeaders(Sample(kJp), 6), kOddCut); },
                    "jp", true, false},
        ReadingCase{"UsCutShortOfItsItems",
                    [] { return Cut(JunkHeaders(Sample(kUs), 7), 0x48200 + 4321); }, "us", true,
                    false},
        ReadingCase{"UsOverdumped",
                    [] {
                        Bytes image = JunkHeaders(Sample(kUs), 8);
                        image.resize(image.size() + 777, 0xFF);
                        return image;
                    },
                    "us", true, false},
        ReadingCase{"RandomBytes", [] { return JunkHeaders(Random(kOddCut, 9), 10); }, "jp", false,
                    true},
        // A modified image under its own honest header: one picture in ten no longer fits.
        ReadingCase{"ValidHeaderOverOneInTenBroken", [] { return OneInTenBroken(kJp); }, "jp", true,
                    false}),
    [](const auto& row) { return std::string(row.param.name); });

// The form given in the run's options is the one it reads, whatever the image says.
TEST(RunExtraction, AskedFormIsRead) {
    TempDir dir;
    test::RomBuilder().WriteTo(dir / "image.smc");
    fs::create_directory(dir / "out");
    const struct {
        std::optional<ImageForm> form;
        bool headerless;
    } cases[] = {
        {std::nullopt, false}, {ImageForm::Headerless, true}, {ImageForm::CopierHeader, false}};
    for (const auto& c : cases) {
        const ExtractionOptions options{{}, nullptr, c.form};
        ExtractionReport report;
        ASSERT_EQ(
            RunExtraction((dir / "image.smc").c_str(), (dir / "out").c_str(), 0, &report, &options),
            kRunCompleted);
        EXPECT_EQ(report.headerless, c.headerless);
    }
}

}  // namespace
