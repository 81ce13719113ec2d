// The format front: the format by file name, and patches made, proven and applied to the sample
// image.
#include "patch/patch.h"

#include "tests/patch/patch_data.h"
#include "tests/support/process.h"
#include "tests/support/rom_builder.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_image.h"

#include <gtest/gtest.h>

namespace {

using patch::PatchFormat;
using test::Bytes;

TEST(PatchFormatOf, FollowsTheEnding) {
    const std::pair<const char*, std::optional<PatchFormat>> cases[] = {
        {"mod.bps", PatchFormat::Bps},
        {"MOD.BPS", PatchFormat::Bps},
        {"dir.ips/mod.Ips", PatchFormat::Ips},
        {".ips", PatchFormat::Ips},
        {"mod.bps.txt", std::nullopt},
        {"bps", std::nullopt},
        {"mod.ups", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [name, format] : cases) EXPECT_EQ(patch::PatchFormatOf(name), format) << name;
}

TEST(MakeVerifiedPatch, TellsWhatIpsCannotExpress) {
    const Bytes source(16, 1);
    const patch::MadePatch shorter =
        patch::MakeVerifiedPatch(PatchFormat::Ips, source, Bytes(8, 1));
    EXPECT_TRUE(shorter.bytes.empty());
    EXPECT_NE(shorter.error.find("shorter"), std::string::npos) << shorter.error;
    // BPS has no such limit.
    EXPECT_TRUE(patch::MakeVerifiedPatch(PatchFormat::Bps, source, Bytes(8, 1)).error.empty());
}

// The sample image's ROM data without its copier header, and the same with an item grown by 700
// bytes, which moves every later item, and a byte changed.
std::pair<Bytes, Bytes> SampleEdit() {
    constexpr std::ptrdiff_t kCopierHeader = 512;
    const Bytes image = test::Sample(sample::Game::Jp).bytes;
    const Bytes source(image.begin() + kCopierHeader, image.end());
    Bytes target = source;
    const auto grown = static_cast<std::ptrdiff_t>(source.size() / 3);
    target.insert(target.begin() + grown, 700, std::uint8_t{0x3C});
    target.resize(source.size());
    target[100] ^= 0xFF;
    return {source, target};
}

TEST(MakeVerifiedPatch, SampleImageBothFormats) {
    const auto [source, target] = SampleEdit();
    for (const PatchFormat format : {PatchFormat::Bps, PatchFormat::Ips}) {
        const patch::MadePatch made = patch::MakeVerifiedPatch(format, source, target);
        ASSERT_TRUE(made.error.empty()) << made.error;
        const patch::AppliedPatch applied = patch::ApplyPatch(format, source, made.bytes);
        ASSERT_TRUE(applied.error.empty()) << applied.error;
        EXPECT_EQ(applied.target, target);
        // The shift costs BPS one copy; IPS writes every moved byte.
        if (format == PatchFormat::Bps) {
            EXPECT_LE(made.bytes.size(), 64u);
        }
    }
}

// A second reader, written in Python from the formats' description (tests/patch_apply.py), gives
// the new ROM data from both patches.
TEST(MakeVerifiedPatch, IndependentApplierAgrees) {
#ifdef _WIN32
    GTEST_SKIP() << "the Python applier runs on Linux";
#endif
    const auto [source, target] = SampleEdit();
    test::TempDir dir;
    test::WriteFile(dir / "source.sfc", source);
    for (const char* name : {"edit.bps", "edit.ips"}) {
        const patch::MadePatch made =
            patch::MakeVerifiedPatch(*patch::PatchFormatOf(name), source, target);
        ASSERT_TRUE(made.error.empty()) << made.error;
        test::WriteFile(dir / name, made.bytes);
        const test::ProcessResult applied =
            test::RunProgram("/usr/bin/python3", {QUILLMERE_SOURCE_DIR "/tests/patch_apply.py",
                                                  dir / "source.sfc", dir / name, dir / "new.sfc"});
        ASSERT_EQ(applied.status, 0) << applied.out << applied.err;
        EXPECT_EQ(test::ReadFile(dir / "new.sfc"), target) << name;
    }
}

}  // namespace
