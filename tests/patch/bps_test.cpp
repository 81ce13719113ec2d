// BPS patches: the writer's bytes for tiny cases, round trips through the applier, the cost of a
// moved block, and patches the applier must refuse.
#include "patch/bps.h"

#include "tests/patch/patch_data.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>

namespace {

using patch::ApplyBps;
using patch::BpsError;
using patch::MakeBps;
using test::Bytes;
using test::BytesOf;
using test::Concat;

// Lowest byte first, as the footer stores its CRC-32s: 0xAEEF2A50 becomes 50 2A EF AE.
Bytes LittleEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// The footer for a patch body: the source's and target's CRC-32 as given, then the patch's own.
Bytes Sealed(Bytes body, std::uint32_t sourceCrc, std::uint32_t targetCrc) {
    // The two given CRCs go in before the patch's own is taken, so the last CRC-32 covers every
    // byte before it, these eight included.
    body = Concat({body, LittleEndian32(sourceCrc), LittleEndian32(targetCrc)});
    return Concat({body, LittleEndian32(patch::Crc32(body))});
}

// ---- The writer's bytes ----

struct TinyCase {
    const char* name;
    Bytes source;
    Bytes target;
    Bytes body;  // the patch without its footer
    std::uint32_t sourceCrc;
    std::uint32_t targetCrc;
};

// CRC-32s as Python's zlib.crc32 gives them.
const TinyCase kTinyCases[] = {
    // Four equal bytes read from the source; "gh" is too short to pay for a read of its own.
    {"ChangeInPlace", BytesOf("abcdefgh"), BytesOf("abcdXYgh"),
     Concat({BytesOf("BPS1"), {0x88, 0x88, 0x80, 0x8C, 0x8D}, BytesOf("XYgh")}), 0xAEEF2A50,
     0x8399A881},
    // The halves swapped: two source copies, the second moving its cursor back by 16.
    {"HalvesSwapped", BytesOf("0123456789ABCDEF"), BytesOf("89ABCDEF01234567"),
     Concat({BytesOf("BPS1"), {0x90, 0x90, 0x80, 0x9E, 0x90, 0x9E, 0xA1}}), 0x983C37B5, 0x69D749B8},
    // Two literals, then a target copy that reads what it writes.
    {"RepeatFromTarget",
     {},
     BytesOf("abababababab"),
     Concat({BytesOf("BPS1"), {0x80, 0x8C, 0x80, 0x85, 'a', 'b', 0xA7, 0x80}}),
     0x00000000,
     0xBB8BDF1C},
};

// Each TinyCase becomes a separate test, named by its name field through the generator passed
// below.
class BpsTinyTest : public testing::TestWithParam<TinyCase> {};

TEST_P(BpsTinyTest, WritesTheExpectedBytesAndAppliesThem) {
    const TinyCase& c = GetParam();
    // The expected patch is the body sealed with the listed CRCs; the writer must produce exactly
    // these bytes.
    const Bytes expected = Sealed(c.body, c.sourceCrc, c.targetCrc);
    EXPECT_EQ(MakeBps(c.source, c.target), expected);
    // The applier runs on the expected bytes rather than the writer's output, so it is checked on
    // its own even when the writer's output differs.
    const patch::BpsResult applied = ApplyBps(c.source, expected);
    EXPECT_EQ(applied.error, BpsError::None);
    EXPECT_EQ(applied.target, c.target);
}

// The generated name is the case's name, so names must stay unique and made only of letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Bps, BpsTinyTest, testing::ValuesIn(kTinyCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The header's sizes at the edges of each number length: seven bits in one byte, and every
// longer form starting where the shorter ones end.
TEST(BpsNumbers, SizesAtTheEdgesOfEachLength) {
    // BPS numbers hold seven bits per byte, low bits first, with the high bit marking the last
    // byte and one subtracted before each further byte, so no value has two forms. Traced: 128
    // leaves low bits 0 with 1 over, written 0x00, then 1 minus 1 is 0, written 0x80; 16511 gives
    // 0x7F with 128 over, then 127 as 0xFF, the largest two-byte value, so 16512 needs three.
    const std::pair<std::size_t, Bytes> cases[] = {
        {1, {0x81}},         {127, {0xFF}},         {128, {0x00, 0x80}},
        {129, {0x01, 0x80}}, {16511, {0x7F, 0xFF}}, {16512, {0x00, 0x00, 0x80}},
    };
    for (const auto& [size, number] : cases) {
        const Bytes image(size, 0x42);
        const Bytes made = MakeBps(image, image);
        // An image patched into itself has equal source and target sizes, so the same number
        // appears twice, then 0x80, an empty metadata length.
        const Bytes header = Concat({BytesOf("BPS1"), number, number, {0x80}});
        // Asserted first so the prefix copy below never reads past the end of a short patch.
        ASSERT_GE(made.size(), header.size());
        EXPECT_EQ(Bytes(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(header.size())),
                  header)
            << size;
        EXPECT_EQ(ApplyBps(image, made).target, image) << size;
    }
}

// ---- Round trips ----

TEST(BpsRoundTrip, RandomAndStructuredEdits) {
    // A fixed seed keeps all 200 rounds, and any failing round number, repeatable.
    std::mt19937 random(2024);
    for (int round = 0; round < 200; ++round) {
        // Size 0 can be drawn, so empty sources and targets are covered too.
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 20000)(random);
        const Bytes source =
            round % 2 ? test::RandomBytes(random, size) : test::StructuredBytes(random, size);
        // Every fifth round the target is unrelated random bytes half the source's size, which the
        // writer must mostly spell out as literals; the other rounds edit the source, with the
        // flag set on every third round.
        const Bytes target = round % 5 == 0 ? test::RandomBytes(random, size / 2)
                                            : test::EditedBytes(random, source, round % 3 == 0);
        const Bytes made = MakeBps(source, target);
        const patch::BpsResult applied = ApplyBps(source, made);
        // ASSERT stops at the first failing round, whose number the message names.
        ASSERT_EQ(applied.error, BpsError::None) << "round " << round;
        ASSERT_EQ(applied.target, target) << "round " << round;
    }
}

// A moved item is a few copies, not its bytes again.
TEST(BpsRoundTrip, MovedBlockCostsAFewBytes) {
    std::mt19937 random(77);
    // Random bytes hold no repeats for the writer to find by chance, so a small patch has to come
    // from copies.
    const Bytes source = test::RandomBytes(random, 64 * 1024);
    // The block is cut out at 8192 and put back at 40960 of the shortened image, so the target
    // keeps the source's 64 KiB.
    constexpr std::ptrdiff_t kBlock = 4096, kFrom = 8192, kTo = 40960;
    Bytes target = source;
    const Bytes block(target.begin() + kFrom, target.begin() + kFrom + kBlock);
    target.erase(target.begin() + kFrom, target.begin() + kFrom + kBlock);
    target.insert(target.begin() + kTo, block.begin(), block.end());

    const Bytes made = MakeBps(source, target);
    // Header: four magic bytes, 65536 twice as a three-byte number (it is above 16511) and 0x80;
    // footer: three CRC-32s, 12 bytes; 23 in all, leaving 25 for the actions.
    EXPECT_LE(made.size(), 48u);  // header and footer take 23
    EXPECT_EQ(ApplyBps(source, made).target, target);
}

// Unchanged bytes at the same place are source reads, whatever else the image holds.
TEST(BpsRoundTrip, ChangedByteInALargeImageCostsAFewBytes) {
    std::mt19937 random(78);
    const Bytes source = test::StructuredBytes(random, 1 << 20);
    Bytes target = source;
    // One bit flipped deep in a 1 MiB image; the bytes around it stay where they were.
    target[300000] ^= 1;
    const Bytes made = MakeBps(source, target);
    // Header and footer again take 23 bytes, since 1 MiB also fits a three-byte number, leaving 17
    // for the reads on each side and the changed byte.
    EXPECT_LE(made.size(), 40u);
    EXPECT_EQ(ApplyBps(source, made).target, target);
}

// ---- Refused patches ----

struct BadPatch {
    const char* name;
    Bytes patch;
    BpsError error;
};

// Each entry breaks the good patch of "abcdefgh" to "abcdXYgh" in one way and names the error the
// applier must report. Sizes decode by the rule traced in BpsNumbers: in TargetAbove256MiB, 01 7F
// 7E FE adds up to 268,435,457, one byte past 256 MiB; in NumberPast64Bits, eleven bytes of seven
// bits run past 64 bits.
std::vector<BadPatch> BadPatches(const Bytes& source, const Bytes& good) {
    // The real source and target CRCs, so the hand-built patches differ from a valid one only by
    // the fault each case adds.
    const std::uint32_t sourceCrc = patch::Crc32(source);
    const std::uint32_t targetCrc = patch::Crc32(BytesOf("abcdXYgh"));
    // BPS1, source size 8, target size 8, no metadata: the start most hand-built cases share.
    const Bytes header = Concat({BytesOf("BPS1"), {0x88, 0x88, 0x80}});
    Bytes flipped = good;
    // Byte 9 is the literal 'X' after 0x8C and 0x8D; XOR 0x20 makes it 'x', and the error expected
    // is the patch CRC, not the target's.
    flipped[9] ^= 0x20;
    Bytes wrongMagic = good;
    // Turns the magic into "BPS2".
    wrongMagic[3] = '2';
    // An action number is length minus one, times four, plus the command: 0 source read, 1 target
    // read, 2 source copy, 3 target copy; copies then give a relative offset, doubled with the
    // sign in bit 0. So 0x9C is 28, a source read of 8; 0xA0 reads 9 into an 8-byte target; 0x82
    // 0x83 copies one byte from offset -1; 0x83 0x80 copies target byte 0 before any is written.
    return {
        {"Empty", {}, BpsError::NotBps},
        {"WrongMagic", wrongMagic, BpsError::NotBps},
        {"TooShortForAFooter", Bytes(good.begin(), good.begin() + 10), BpsError::Cut},
        {"LastByteCut", Bytes(good.begin(), good.end() - 1), BpsError::PatchCrc},
        {"LiteralByteFlipped", flipped, BpsError::PatchCrc},
        {"SourceOfAnotherSize",
         Sealed(Concat({BytesOf("BPS1"), {0x89, 0x88, 0x80, 0x9C}}), sourceCrc, targetCrc),
         BpsError::SourceSize},
        {"SourceOfAnotherCrc", Sealed(Concat({header, {0x9C}}), sourceCrc ^ 1, targetCrc),
         BpsError::SourceCrc},
        {"TargetAbove256MiB",
         Sealed(Concat({BytesOf("BPS1"), {0x88, 0x01, 0x7F, 0x7E, 0xFE, 0x80}}), sourceCrc,
                targetCrc),
         BpsError::TargetTooLarge},
        {"NumberPast64Bits",
         Sealed(Concat({header, Bytes(10, 0x7F), {0xFF}}), sourceCrc, targetCrc),
         BpsError::BadNumber},
        {"LiteralsIntoTheFooter", Sealed(Concat({header, {0x8D, 'X'}}), sourceCrc, targetCrc),
         BpsError::Cut},
        {"MetadataIntoTheFooter",
         Sealed(Concat({BytesOf("BPS1"), {0x88, 0x88, 0x90, 0x9C}}), sourceCrc, targetCrc),
         BpsError::Cut},
        {"ActionPastTheTarget", Sealed(Concat({header, {0xA0}}), sourceCrc, targetCrc),
         BpsError::PastTarget},
        {"SourceReadPastTheSource",
         Sealed(Concat({BytesOf("BPS1"), {0x88, 0x90, 0x80, 0xBC}}), sourceCrc, targetCrc),
         BpsError::PastSource},
        {"SourceCopyBeforeTheStart", Sealed(Concat({header, {0x82, 0x83}}), sourceCrc, targetCrc),
         BpsError::PastSource},
        {"SourceCopyPastTheEnd", Sealed(Concat({header, {0x8A, 0x8C}}), sourceCrc, targetCrc),
         BpsError::PastSource},
        {"TargetCopyFromNothing", Sealed(Concat({header, {0x83, 0x80}}), sourceCrc, targetCrc),
         BpsError::TargetCopyAhead},
        {"TargetCopyAhead", Sealed(Concat({header, {0x81, 'a', 0x83, 0x82}}), sourceCrc, targetCrc),
         BpsError::TargetCopyAhead},
        {"ActionsEndEarly", Sealed(Concat({header, {0x8C}}), sourceCrc, targetCrc),
         BpsError::TargetShort},
        {"ResultOfAnotherCrc", Sealed(Concat({header, {0x9C}}), sourceCrc, targetCrc),
         BpsError::TargetCrc},
    };
}

TEST(BpsApply, RefusesBrokenPatches) {
    const Bytes source = BytesOf("abcdefgh");
    const Bytes good = MakeBps(source, BytesOf("abcdXYgh"));
    // The unbroken patch must apply, so each failure below comes from its own change.
    ASSERT_EQ(ApplyBps(source, good).error, BpsError::None);
    for (const BadPatch& bad : BadPatches(source, good)) {
        const patch::BpsResult applied = ApplyBps(source, bad.patch);
        EXPECT_EQ(applied.error, bad.error)
            << bad.name << ": " << patch::BpsErrorText(applied.error);
        // A refused patch gives no partial target.
        EXPECT_TRUE(applied.target.empty()) << bad.name;
    }
}

TEST(BpsApply, RefusesAnotherSource) {
    const Bytes source = BytesOf("abcdefgh");
    const Bytes made = MakeBps(source, BytesOf("abcdXYgh"));
    // Same size, one byte different: only the source CRC tells them apart.
    EXPECT_EQ(ApplyBps(BytesOf("abcdefgX"), made).error, BpsError::SourceCrc);
    // One byte shorter, so the source size in the header no longer matches.
    EXPECT_EQ(ApplyBps(BytesOf("abcdefg"), made).error, BpsError::SourceSize);
}

}  // namespace
