// IPS patches: the writer's bytes for tiny cases, the offset that reads as "EOF", the 16 MiB
// limit, round trips, and patches the applier must refuse.
#include "patch/ips.h"

#include "tests/patch/patch_data.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>

namespace {

using patch::ApplyIps;
using patch::IpsError;
using patch::MakeIps;
using test::Bytes;
using test::BytesOf;
using test::Concat;

// The three bytes of this offset spell "EOF", so a record starting there would be read as the end
// marker.
constexpr std::size_t kEofOffset = 0x454F46;

// Wraps records between the "PATCH" header and the "EOF" marker; each record is a three-byte
// big-endian offset and a two-byte size, then that many bytes, or for size 0 a two-byte count and
// the byte to repeat.
Bytes Patch(std::initializer_list<Bytes> records) {
    Bytes all = BytesOf("PATCH");
    for (const Bytes& record : records) all.insert(all.end(), record.begin(), record.end());
    const Bytes end = BytesOf("EOF");
    all.insert(all.end(), end.begin(), end.end());
    return all;
}

Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

// ---- The writer's bytes ----

struct TinyCase {
    const char* name;
    Bytes source;
    Bytes target;
    Bytes patch;
};

// In CloseChangesJoined one record of 5 header bytes and 5 data bytes covers "XdefY", 10 bytes
// against 12 for two records; in RepeatAsARun the run record takes 8 bytes where 12 literals would
// take 17.
const TinyCase kTinyCases[] = {
    {"Unchanged", BytesOf("abcdefgh"), BytesOf("abcdefgh"), Patch({})},
    // Three unchanged bytes between two changes cost less than a second record.
    {"CloseChangesJoined", BytesOf("abcdefgh"), BytesOf("abXdefYh"),
     Patch({{0x00, 0x00, 0x02, 0x00, 0x05, 'X', 'd', 'e', 'f', 'Y'}})},
    {"DistantChangesApart", BytesOf("0123456789"), BytesOf("0X234567Y9"),
     Patch({{0x00, 0x00, 0x01, 0x00, 0x01, 'X'}, {0x00, 0x00, 0x08, 0x00, 0x01, 'Y'}})},
    {"RepeatAsARun", Zeros(16), Concat({Zeros(2), Bytes(12, 0x77), Zeros(2)}),
     Patch({{0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0C, 0x77}})},
    {"Grown", BytesOf("ab"), BytesOf("abcd"), Patch({{0x00, 0x00, 0x02, 0x00, 0x02, 'c', 'd'}})},
    // Zeros past the source's end are written too: the applier's growth gives zeros, but only
    // up to the last record.
    {"GrownByZeros", BytesOf("ab"), Concat({BytesOf("ab"), Zeros(20)}),
     Patch({{0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x14, 0x00}})},
};

// Each TinyCase is a separate test, named by its name field.
class IpsTinyTest : public testing::TestWithParam<TinyCase> {};

TEST_P(IpsTinyTest, WritesTheExpectedBytesAndAppliesThem) {
    const TinyCase& c = GetParam();
    const patch::IpsPatch made = MakeIps(c.source, c.target);
    ASSERT_EQ(made.error, IpsError::None);
    // The writer's bytes must match exactly; the applier then runs on the expected patch, not on
    // the writer's.
    EXPECT_EQ(made.patch, c.patch);
    const patch::IpsResult applied = ApplyIps(c.source, c.patch);
    EXPECT_EQ(applied.error, IpsError::None);
    EXPECT_EQ(applied.target, c.target);
}

INSTANTIATE_TEST_SUITE_P(Ips, IpsTinyTest, testing::ValuesIn(kTinyCases),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- The offset that reads as "EOF" ----

struct Record {
    std::size_t offset;
    std::size_t length;
};

// The records of a well-formed patch, in order.
std::vector<Record> Records(const Bytes& patch) {
    std::vector<Record> records;
    // Starts at byte 5, just past "PATCH", and stops at "EOF" or when fewer than three bytes
    // remain, so a record at kEofOffset would also end the walk.
    for (std::size_t at = 5; at + 3 <= patch.size();) {
        if (patch[at] == 'E' && patch[at + 1] == 'O' && patch[at + 2] == 'F') break;
        const std::size_t offset =
            std::size_t{patch[at]} << 16 | patch[at + 1] << 8 | patch[at + 2];
        const std::size_t size = std::size_t{patch[at + 3]} << 8 | patch[at + 4];
        const std::size_t run = std::size_t{patch[at + 5]} << 8 | patch[at + 6];
        // A run record's length is its count, so every length here is the number of target bytes
        // written.
        records.push_back({offset, size ? size : run});
        // A run record takes five header bytes plus count and value; a literal record takes five
        // plus its bytes.
        at += 5 + (size ? size : 3);
    }
    return records;
}

// No record may start at kEofOffset, so the writer begins one byte earlier and carries the
// unchanged zero before the change: offset 454F45, size 2, bytes 00 11.
TEST(IpsEofOffset, ChangeThereStartsOneByteEarlier) {
    const Bytes source(kEofOffset + 16, 0);
    Bytes target = source;
    target[kEofOffset] = 0x11;
    const patch::IpsPatch made = MakeIps(source, target);
    EXPECT_EQ(made.patch, Patch({{0x45, 0x4F, 0x45, 0x00, 0x02, 0x00, 0x11}}));
    EXPECT_EQ(ApplyIps(source, made.patch).target, target);
}

// The first 0x22 joins the zero before it in a two-byte literal at 454F45, and the other nine form
// a run at 454F47.
TEST(IpsEofOffset, RunThereGivesItsFirstByteToALiteral) {
    const Bytes source(kEofOffset + 16, 0);
    Bytes target = source;
    std::fill_n(target.begin() + kEofOffset, 10, std::uint8_t{0x22});
    const patch::IpsPatch made = MakeIps(source, target);
    EXPECT_EQ(made.patch, Patch({{0x45, 0x4F, 0x45, 0x00, 0x02, 0x00, 0x22},
                                 {0x45, 0x4F, 0x47, 0x00, 0x00, 0x00, 0x09, 0x22}}));
    EXPECT_EQ(ApplyIps(source, made.patch).target, target);
}

// A record split at its 65,535-byte limit, or a stretch of any length around the offset: no record
// starts there, and the patch still gives the target.
TEST(IpsEofOffset, NoRecordStartsThere) {
    std::mt19937 random(454);
    const Bytes source(kEofOffset + 70000, 0);
    // The first two stretches start 0xFFFF bytes before the offset, so a first record of the
    // largest size would end right at it; the third starts at the offset itself; the last two are
    // single bytes just before it.
    const std::pair<std::size_t, std::size_t> stretches[] = {{kEofOffset - 0xFFFF, 0xFFFF + 10},
                                                             {kEofOffset - 0xFFFF, 2 * 0xFFFF},
                                                             {kEofOffset, 0xFFFF},
                                                             {kEofOffset - 3, 1},
                                                             {kEofOffset - 1, 1}};
    for (const auto& [start, length] : stretches) {
        Bytes target = source;
        const Bytes noise = test::RandomBytes(random, length);
        std::copy(noise.begin(), noise.end(), target.begin() + static_cast<std::ptrdiff_t>(start));
        const patch::IpsPatch made = MakeIps(source, target);
        for (const Record& record : Records(made.patch))
            EXPECT_NE(record.offset, kEofOffset) << start << "+" << length;
        // The applied result shows that moving records off the offset lost or doubled no bytes.
        EXPECT_EQ(ApplyIps(source, made.patch).target, target) << start << "+" << length;
    }
}

// ---- What IPS cannot express ----

TEST(IpsLimits, TargetUpTo16MiBOnly) {
    // 16 MiB is as far as a three-byte offset reaches: the changed last byte sits at 0xFFFFFF, and
    // its record starts there.
    const Bytes source(1 << 24, 0);
    Bytes target = source;
    target.back() = 1;
    const patch::IpsPatch made = MakeIps(source, target);
    ASSERT_EQ(made.error, IpsError::None);
    EXPECT_EQ(made.patch, Patch({{0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x01}}));

    // One byte more would need offset 0x1000000, which three bytes cannot hold, so the writer
    // refuses and gives no patch.
    target.push_back(0);
    const patch::IpsPatch refused = MakeIps(source, target);
    EXPECT_EQ(refused.error, IpsError::TargetTooLarge);
    EXPECT_TRUE(refused.patch.empty());
    EXPECT_NE(std::string(patch::IpsErrorText(refused.error)).find("16 MiB"), std::string::npos);
}

TEST(IpsLimits, ShorterTargetRefused) {
    // Records only write bytes, and the writer refuses a target shorter than the source.
    EXPECT_EQ(MakeIps(BytesOf("abcd"), BytesOf("abc")).error, IpsError::TargetShorter);
}

// ---- Round trips ----

TEST(IpsRoundTrip, RandomAndStructuredEdits) {
    // A fixed seed keeps all 200 rounds, and any failing round number, repeatable.
    std::mt19937 random(2025);
    for (int round = 0; round < 200; ++round) {
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 20000)(random);
        const Bytes source =
            round % 2 ? test::RandomBytes(random, size) : test::StructuredBytes(random, size);
        Bytes target = test::EditedBytes(random, source, round % 3 != 0);
        // Shorter edits are padded with zeros to the source's length, since the writer refuses
        // shorter targets.
        if (target.size() < source.size()) target.resize(source.size(), 0);
        const patch::IpsPatch made = MakeIps(source, target);
        ASSERT_EQ(made.error, IpsError::None) << "round " << round;
        const patch::IpsResult applied = ApplyIps(source, made.patch);
        ASSERT_EQ(applied.error, IpsError::None) << "round " << round;
        ASSERT_EQ(applied.target, target) << "round " << round;
    }
}

// ---- Refused patches and the extensions the applier takes ----

TEST(IpsApply, RefusesBrokenPatches) {
    // Cut covers every patch that ends inside the header, a record or the EOF marker; a run with
    // count zero is EmptyRun; and three bytes after EOF naming 9, a size above the source's 8,
    // count as trailing bytes rather than a truncation.
    const Bytes source = BytesOf("abcdefgh");
    const struct {
        const char* name;
        Bytes patch;
        IpsError error;
    } cases[] = {
        {"Empty", {}, IpsError::NotIps},
        {"WrongHeader", BytesOf("PATCXEOF"), IpsError::NotIps},
        {"HeaderAlone", BytesOf("PATCH"), IpsError::Cut},
        {"EofCut", BytesOf("PATCHEO"), IpsError::Cut},
        {"RecordHeaderCut", Concat({BytesOf("PATCH"), {0x00, 0x00, 0x01, 0x00}}), IpsError::Cut},
        {"LiteralsCut", Concat({BytesOf("PATCH"), {0x00, 0x00, 0x01, 0x00, 0x04, 'x', 'y'}}),
         IpsError::Cut},
        {"RunCut", Concat({BytesOf("PATCH"), {0x00, 0x00, 0x01, 0x00, 0x00, 0x00}}), IpsError::Cut},
        {"EofMissing", Concat({BytesOf("PATCH"), {0x00, 0x00, 0x01, 0x00, 0x01, 'x'}}),
         IpsError::Cut},
        {"RunOfNothing", Patch({{0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 'x'}}),
         IpsError::EmptyRun},
        {"BytesAfterEof", Concat({Patch({}), BytesOf("xy")}), IpsError::TrailingBytes},
        {"CutPastTheEnd", Concat({Patch({}), {0x00, 0x00, 0x09}}), IpsError::TrailingBytes},
    };
    for (const auto& bad : cases) {
        const patch::IpsResult applied = ApplyIps(source, bad.patch);
        EXPECT_EQ(applied.error, bad.error)
            << bad.name << ": " << patch::IpsErrorText(applied.error);
        // A refused patch gives no partial target.
        EXPECT_TRUE(applied.target.empty()) << bad.name;
    }
}

// Forms the writer does not make: three bytes after EOF cut the target to that size; a record past
// the end grows the target with zeros up to it; overlapping records apply in order, the later
// overwriting.
TEST(IpsApply, TakesWhatOtherWritersMake) {
    const Bytes source = BytesOf("abcdefgh");
    const struct {
        const char* name;
        Bytes patch;
        Bytes target;
    } cases[] = {
        {"CutToASize", Concat({Patch({}), {0x00, 0x00, 0x05}}), BytesOf("abcde")},
        {"RecordPastAGap", Patch({{0x00, 0x00, 0x0A, 0x00, 0x01, 'z'}}),
         Concat({BytesOf("abcdefgh"), {0x00, 0x00, 'z'}})},
        {"LaterRecordWins",
         Patch({{0x00, 0x00, 0x01, 0x00, 0x02, 'x', 'y'}, {0x00, 0x00, 0x02, 0x00, 0x01, 'z'}}),
         BytesOf("axzdefgh")},
    };
    for (const auto& good : cases) {
        const patch::IpsResult applied = ApplyIps(source, good.patch);
        EXPECT_EQ(applied.error, IpsError::None) << good.name;
        EXPECT_EQ(applied.target, good.target) << good.name;
    }
}

}  // namespace
