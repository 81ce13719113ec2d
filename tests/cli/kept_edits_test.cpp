// Keeping the user's edits: a run into a folder whose manifest.json lists files that changed since
// stops before writing and names them; --overwrite writes anyway; a folder without a manifest is
// written as always.
#include "tests/support/process.h"
#include "tests/support/rom_builder.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test::TempDir;
using Bytes = std::vector<std::uint8_t>;

test::ProcessResult Cli(const std::vector<std::string>& arguments) {
    return test::RunProgram(QUILLMERE_CLI, arguments);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const Bytes kEdited = {'e', 'd', 'i', 't'};

void Edit(const std::string& out, const std::string& file) {
    test::WriteFile(out + "/" + file, kEdited);
}

// Rewrites manifest.json through a change of its document.
template <typename Change>
void ChangeManifest(const std::string& out, Change change) {
    const Bytes bytes = test::ReadFile(out + "/manifest.json");
    nlohmann::json manifest = nlohmann::json::parse(bytes.begin(), bytes.end());
    change(manifest);
    const std::string text = manifest.dump();
    test::WriteFile(out + "/manifest.json", Bytes(text.begin(), text.end()));
}

struct KeptCase {
    const char* name;
    bool firstWithManifest;  // the earlier run wrote manifest.json
    void (*edit)(const std::string& out);
    std::vector<std::string> edited;   // files the edit changed (kept on a refusal)
    std::vector<std::string> options;  // of the second run
    int status;
    std::vector<std::string> inErr;  // parts of the one failure line
};

const KeptCase kKeptCases[] = {
    {"NoManifest",
     false,
     [](const std::string& out) { Edit(out, "Misc/013.bmp"); },
     {"Misc/013.bmp"},
     {},
     0,
     {}},
    {"ManifestAllMatching", true, [](const std::string&) {}, {}, {}, 0, {}},
    {"PictureEdited",
     true,
     [](const std::string& out) { Edit(out, "Misc/013.bmp"); },
     {"Misc/013.bmp"},
     {},
     1,
     {"holds 1 file changed since its manifest.json was written: 'Misc/013.bmp'; nothing was "
      "written (--overwrite writes over them)"}},
    {"RawItemAndSoundEdited",
     true,
     [](const std::string& out) {
         Edit(out, "Raw/020.bin");
         Edit(out, "Snd/583.wav");
     },
     {"Raw/020.bin", "Snd/583.wav"},
     {},
     1,
     {"holds 2 files", "'Raw/020.bin', 'Snd/583.wav'"}},
    {"ManyEdited",
     true,
     [](const std::string& out) {
         for (int i = 10; i < 20; ++i) Edit(out, "Raw/0" + std::to_string(i) + ".bin");
     },
     {"Raw/010.bin", "Raw/019.bin"},
     {},
     1,
     {"holds 10 files", "'Raw/017.bin' and 2 more; nothing was written"}},
    // Writing a deleted file again loses nothing: it is not an edit.
    {"FileDeleted",
     true,
     [](const std::string& out) { std::filesystem::remove(out + "/Misc/013.bmp"); },
     {},
     {},
     0,
     {}},
    {"EditedWithOverwrite",
     true,
     [](const std::string& out) { Edit(out, "Misc/013.bmp"); },
     {"Misc/013.bmp"},
     {"--overwrite"},
     0,
     {}},
    // A manifest that cannot be read cannot tell the edits: nothing is written without --overwrite.
    {"ManifestNotJson",
     true,
     [](const std::string& out) { Edit(out, "manifest.json"); },
     {"manifest.json"},
     {},
     1,
     {"manifest.json' to keep the files it lists: it is not valid JSON; nothing was written "
      "(--overwrite writes anyway)"}},
    {"ManifestNotJsonWithOverwrite",
     true,
     [](const std::string& out) { Edit(out, "manifest.json"); },
     {},
     {"--overwrite"},
     0,
     {}},
    {"ManifestNamesAFileOutsideTheTree",
     true,
     [](const std::string& out) {
         ChangeManifest(out, [](nlohmann::json& m) { m["sounds"][0]["file"] = "../../secret"; });
     },
     {},
     {},
     1,
     {"an entry of its \"sounds\" is not as a run writes it"}},
    {"ManifestOfAnotherLayout",
     true,
     [](const std::string& out) {
         ChangeManifest(out, [](nlohmann::json& m) { m["version"] = 9; });
     },
     {},
     {},
     1,
     {"it is not a manifest of layout version 1"}},
};

class KeptEditsTest : public testing::TestWithParam<KeptCase> {};

TEST_P(KeptEditsTest, SecondRunIntoTheFolder) {
    const KeptCase& c = GetParam();
    TempDir dir;
    test::WriteFile(dir / "image.smc", test::Sample(sample::Game::Jp).bytes);
    const std::string out = dir / "out";
    std::vector<std::string> first = {"--game", "jp", dir / "image.smc", out};
    if (c.firstWithManifest) first.insert(first.begin(), "--manifest");
    ASSERT_EQ(Cli(first).status, 0);
    const Bytes original = test::ReadFile(out + "/Misc/013.bmp");

    c.edit(out);
    // A file the second run would write first, gone: a refused run must not bring it back.
    std::filesystem::remove(out + "/Raw/000.bin");
    std::vector<std::string> second = c.options;
    for (const std::string& argument :
         {std::string("--game"), std::string("jp"), dir / "image.smc", out})
        second.push_back(argument);
    const test::ProcessResult r = Cli(second);

    EXPECT_EQ(r.status, c.status) << r.err;
    for (const std::string& part : c.inErr) EXPECT_TRUE(Contains(r.err, part)) << r.err;
    if (c.status != 0) {
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(test::FileExists(out + "/Raw/000.bin"));
        for (const std::string& file : c.edited)
            EXPECT_EQ(test::ReadFile(out + "/" + file), kEdited) << file;
        return;
    }
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(test::FileExists(out + "/Raw/000.bin"));
    EXPECT_EQ(test::ReadFile(out + "/Misc/013.bmp"), original);
    // A folder that held a manifest keeps one, true to this run: the next run finds no edit.
    EXPECT_EQ(test::FileExists(out + "/manifest.json"), c.firstWithManifest);
    if (c.firstWithManifest) {
        const test::ProcessResult third = Cli({"--game", "jp", dir / "image.smc", out});
        EXPECT_EQ(third.status, 0) << third.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, KeptEditsTest, testing::ValuesIn(kKeptCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A run of another image into a folder extracted with a manifest writes a manifest of its own, so
// its files are not taken for edits by the run after it.
TEST(KeptEdits, RunOfAnotherImageRefreshesTheManifest) {
    TempDir dir;
    test::WriteFile(dir / "jp.smc", test::Sample(sample::Game::Jp).bytes);
    test::WriteFile(dir / "us.smc", test::Sample(sample::Game::Us).bytes);
    ASSERT_EQ(Cli({"--manifest", "--game", "jp", dir / "jp.smc", dir / "out"}).status, 0);
    ASSERT_EQ(Cli({"--game", "us", dir / "us.smc", dir / "out"}).status, 0);
    const test::ProcessResult again = Cli({"--game", "us", dir / "us.smc", dir / "out"});
    EXPECT_EQ(again.status, 0) << again.err;
}

}  // namespace
