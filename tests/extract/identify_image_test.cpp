// Image forms, the cartridge header's checksum and the version found by itself: against images
// built here (the sample image of each version, altered, cut or replaced).
#include "extract/identify_image.h"
#include "extract/image_form.h"
#include "extract/run_extraction.h"
#include "extract/run_message.h"

#include "tests/support/process.h"
#include "tests/support/rom_builder.h"
#include "tools/sample/sample_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::TempDir;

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

const Bytes& Sample(sample::Game game) {
    static const Bytes jp = sample::BuildSampleImage(sample::Game::Jp).bytes;
    static const Bytes us = sample::BuildSampleImage(sample::Game::Us).bytes;
    return game == sample::Game::Jp ? jp : us;
}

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

Bytes BlankHeader(sample::Game game) {
    Bytes image = Sample(game);
    std::fill(image.begin() + kCartridge, image.begin() + kCartridge + 0x40, 0);
    return image;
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
    const std::uint16_t sum = NaiveChecksum(Headerless(image));
    image[kChecksumAt] = static_cast<std::uint8_t>(sum);
    image[kChecksumAt + 1] = static_cast<std::uint8_t>(sum >> 8);
    image[kComplementAt] = static_cast<std::uint8_t>(~sum);
    image[kComplementAt + 1] = static_cast<std::uint8_t>(~sum >> 8);
    return image;
}

class IdentifyTest : public ::testing::TestWithParam<IdentifyCase> {};

TEST_P(IdentifyTest, TellsFormAndVersion) {
    const IdentifyCase& c = GetParam();
    TempDir dir;
    test::WriteFile(dir / "image", c.make());
    const ImageIdentity identity = IdentifyImage((dir / "image").c_str());
    ASSERT_TRUE(identity.readable) << identity.readError;
    EXPECT_EQ(identity.copierHeader, c.copierHeader) << identity.formReasons;
    EXPECT_EQ(identity.version, c.version);
    EXPECT_EQ(identity.confident, c.confident);
    EXPECT_EQ(identity.headerVersion, c.headerVersion);
    EXPECT_EQ(identity.checksumOk, c.checksumOk);
    EXPECT_EQ(identity.headerDisagrees, c.headerDisagrees);
}

using G = GameVersion;
constexpr auto kJp = sample::Game::Jp;
constexpr auto kUs = sample::Game::Us;

INSTANTIATE_TEST_SUITE_P(
    IdentifyImage, IdentifyTest,
    ::testing::Values(
        IdentifyCase{"Jp", [] { return Sample(kJp); }, true, G::Jp, true, G::Jp, true, false},
        IdentifyCase{"Us", [] { return Sample(kUs); }, true, G::Us, true, G::Us, true, false},
        IdentifyCase{"JpHeaderless", [] { return Headerless(Sample(kJp)); }, false, G::Jp, true,
                     G::Jp, true, false},
        IdentifyCase{"UsHeaderless", [] { return Headerless(Sample(kUs)); }, false, G::Us, true,
                     G::Us, true, false},
        // Size no clue (an overdump, a cut): the header's checks decide, at either place.
        IdentifyCase{"UsOverdumped",
                     [] {
                         Bytes image = Sample(kUs);
                         image.resize(image.size() + 1000, 0xFF);
                         return image;
                     },
                     true, G::Us, true, G::Us, false, false},
        IdentifyCase{"JpHeaderlessCut",
                     [] {
                         Bytes image = Headerless(Sample(kJp));
                         image.resize(image.size() - 30000);
                         return image;
                     },
                     false, G::Jp, true, G::Jp, false, false},
        // A headered image cut to whole banks: the header outweighs the size's clue.
        IdentifyCase{"JpCutToWholeBanks",
                     [] {
                         Bytes image = Sample(kJp);
                         image.resize(18 * 0x8000);
                         return image;
                     },
                     true, G::Jp, true, G::Jp, false, false},
        // The archive tells the version alone under a blank header.
        IdentifyCase{"BlankHeaderOverJp", [] { return BlankHeader(kJp); }, true, G::Jp, true,
                     G::Unknown, false, false},
        IdentifyCase{"BlankHeaderOverUsHeaderless", [] { return Headerless(BlankHeader(kUs)); },
                     false, G::Us, true, G::Unknown, false, false},
        // A header naming the other version: the archive wins and the disagreement is told.
        IdentifyCase{"JpArchiveUsHeader",
                     [] {
                         return Altered(kJp, {{kDestinationAt, 0x01}});
                     },
                     true, G::Jp, true, G::Us, false, true},
        IdentifyCase{"UsArchiveJpHeader",
                     [] {
                         return Altered(kUs, {{kDestinationAt, 0x00}});
                     },
                     true, G::Us, true, G::Jp, false, true},
        // Another revision, another region: not a version this program reads, whatever the archive.
        IdentifyCase{"JpRevision1",
                     [] {
                         return Altered(kJp, {{kRevisionAt, 1}});
                     },
                     true, G::Unknown, false, G::Unknown, false, true},
        IdentifyCase{"EuropeanHeader",
                     [] {
                         return Altered(kUs, {{kDestinationAt, 0x02}});
                     },
                     true, G::Unknown, false, G::Unknown, false, true},
        IdentifyCase{"AnotherGame", AnotherGame, true, G::Unknown, false, G::Jp, true, false},
        IdentifyCase{"RandomBytes", [] { return Random(768 * KiB, 5); }, false, G::Unknown, false,
                     G::Unknown, false, false},
        IdentifyCase{"CutInsideTheHeader",
                     [] {
                         Bytes image = Sample(kJp);
                         image.resize(kCartridge + 30);
                         return image;
                     },
                     true, G::Unknown, false, G::Unknown, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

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

}  // namespace
