/*
 * Runs the built command line as a child process with chosen arguments and checks its exit status,
 * its stdout and stderr text, and the files it leaves behind. Each test writes an image into a
 * fresh TempDir, built with RomBuilder or taken from a sample image with bytes changed, then calls
 * Cli and compares the output with expected lines or folder trees. The exit codes form one scheme
 * throughout: 0 for a completed run, 1 for a run that failed on its input or output, and 2 for a
 * refused command line. Warnings share the stderr prefix "quillmere-cli: warning: ", and many
 * tests count newlines to require exactly one line per warning or failure.
 */
#include "base/path_buffer.h"
#include "platform/file.h"
#include "tests/support/process.h"
#include "tests/support/rom_builder.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>

namespace {

using test::RomBuilder;
using test::TempDir;

// Every test reaches the program only through this call, and reads back the exit status and the
// text the program wrote to out and err.
test::ProcessResult Cli(const std::vector<std::string>& arguments) {
    return test::RunProgram(QUILLMERE_CLI, arguments);
}

// An empty part is always found, so a case that gives "" for a stream puts no check on that
// stream.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One run with arguments only: the exit status it must end with, plus a fragment that must appear
// in stdout and one that must appear in stderr.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* inOut;
    const char* inErr;
};

class CliUsageTest : public ::testing::TestWithParam<UsageCase> {};

// Files such as "a.smc" do not exist. The expected 2, rather than the 1 that a missing image
// gives, shows that these arguments are refused before any file is opened.
TEST_P(CliUsageTest, ExitsAndSays) {
    const UsageCase& c = GetParam();
    test::ProcessResult r = Cli(c.arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(Contains(r.out, c.inOut)) << r.out;
    EXPECT_TRUE(Contains(r.err, c.inErr)) << r.err;
}

// Help and version end with 0; every refused argument list ends with 2 and names the offending
// value or option in stderr. "--transparent 0" passes the value check and then fails because no
// png format was asked for, while 16 is refused as a value.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsageTest,
    ::testing::Values(
        UsageCase{"Help", {"--help"}, 0, "--game", ""},
        UsageCase{"Version", {"--version"}, 0, "quillmere-cli 0.1.0", ""},
        UsageCase{"NoArguments", {}, 2, "", "ROM is required"},
        UsageCase{"UnknownGame", {"--game", "eu", "a.smc", "out"}, 2, "", "eu"},
        UsageCase{"MissingFolder", {"--game", "jp", "a.smc"}, 2, "", "OUTPUT-FOLDER"},
        UsageCase{"ExtraArgument", {"--game", "jp", "a", "b", "c"}, 2, "", "c"},
        UsageCase{"UnknownFormat", {"--game", "jp", "--format", "gif", "a", "b"}, 2, "", "gif"},
        UsageCase{"HelpTellsCopierHeader", {"extract", "--help"}, 0, "--copier-header", ""},
        UsageCase{"InfoHelpTellsCopierHeader", {"info", "--help"}, 0, "--copier-header", ""},
        UsageCase{"UnknownCopierHeader", {"--copier-header", "maybe", "a", "b"}, 2, "", "maybe"},
        UsageCase{"TransparentPastThePalette",
                  {"--game", "jp", "--format", "png", "--transparent", "16", "a", "b"},
                  2,
                  "",
                  "--transparent"},
        UsageCase{"TransparentWithoutPng",
                  {"--game", "jp", "--transparent", "0", "a", "b"},
                  2,
                  "",
                  "needs --format png or both"}),
    [](const auto& row) { return std::string(row.param.name); });

// --version: the version, then the compiler and the libpng it runs with, each "NAME X.Y.Z"; the
// libpng whose headers it was built against is added when it differs.
TEST(Cli, VersionTellsWhatItWasBuiltWith) {
    // Only stdout is checked here; stderr must stay empty.
    const test::ProcessResult r = Cli({"--version"});
    EXPECT_EQ(r.status, 0);
    // regex_match has to cover the whole of stdout, so an extra line, or a missing newline after
    // either line, fails the test. The optional group allows for the "built against" note.
    const std::regex shape(
        R"(quillmere-cli \d+\.\d+\.\d+\n)"
        R"(built with (GCC|Clang) \d+\.\d+\.\d+, libpng \d+\.\d+\.\d+( \(built against [\d.]+\))?\n)");
    EXPECT_TRUE(std::regex_match(r.out, shape)) << r.out;
    EXPECT_EQ(r.err, "");
}

// Neither "new" nor "new/nested" exists beforehand, so the run must create both levels of the
// folder.
TEST(Cli, CompletedRunCreatesTheFolderAndCountsFiles) {
    TempDir dir;
    RomBuilder().WriteTo(dir / "image.smc");
    test::ProcessResult r = Cli({"--game", "us", dir / "image.smc", dir / "new/nested"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "Raw")) << r.out;
    // There are 695 raw files, named 000.bin to 694.bin, which is why the last one is checked by
    // name below.
    EXPECT_TRUE(Contains(r.out, "695 files")) << r.out;
    // Nothing in this image tells its form.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // A default RomBuilder image has no cartridge header and no telling size, so the single stderr
    // line is the assumed-form warning.
    EXPECT_TRUE(Contains(r.err, "for lack of evidence")) << r.err;
    EXPECT_TRUE(test::FileExists(dir / "new/nested/Raw/694.bin"));
}

// --copier-header yes and no read the image in that form, without a word about it; auto (the
// default) tells the form, and says so when it had to assume it.
TEST(Cli, CopierHeaderOptionChoosesTheForm) {
    TempDir dir;
    // Item 0 is 600 bytes of 0x5A, so its raw file shows whether the tables were read at the right
    // offset.
    RomBuilder().ItemBytes(0, 0, std::vector<std::uint8_t>(600, 0x5A)).WriteTo(dir / "image.smc");
    struct Case {
        std::vector<std::string> options;
        bool warned;
    };
    // In order: no option, auto, yes, no. Only the first two can be left to assume the form, so
    // only they expect the warning.
    const Case cases[] = {{{}, true},
                          {{"--copier-header", "auto"}, true},
                          {{"--copier-header", "yes"}, false},
                          {{"--copier-header", "no"}, false}};
    std::vector<std::vector<std::uint8_t>> firstItems;
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        // The index comes from firstItems.size(), which grows by one on each pass, so the cases
        // write to out0 to out3 and never share a folder.
        const std::string out = dir / ("out" + std::to_string(firstItems.size()));
        // The options are placed before --game and the paths, so the program must accept them in
        // that order.
        arguments.insert(arguments.end(), {"--game", "jp", dir / "image.smc", out});
        const test::ProcessResult r = Cli(arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Contains(r.err, "for lack of evidence"), c.warned) << r.err;
        firstItems.push_back(test::ReadFile(out + "/Raw/000.bin"));
    }
    // Read without the copier header, the tables are taken 512 bytes away: item 0 comes out empty.
    EXPECT_EQ(firstItems[0].size(), 600u);
    // Assumed and asked-for copier header give the same item, byte for byte.
    EXPECT_EQ(firstItems[1], firstItems[0]);
    EXPECT_EQ(firstItems[2], firstItems[0]);
    EXPECT_TRUE(firstItems[3].empty());
}

// The summary tells what this run wrote: files left by earlier runs, or by anyone, are not counted,
// nor are files that could not be written.
TEST(Cli, SummaryCountsTheFilesThisRunWrote) {
    TempDir dir;
    RomBuilder().WriteTo(dir / "image.smc");
    const test::ProcessResult first = Cli({"--game", "jp", dir / "image.smc", dir / "out"});
    ASSERT_EQ(first.status, 0) << first.err;
    // The spacing is part of the expected summary line, so a change to the column layout breaks
    // this test.
    EXPECT_TRUE(Contains(first.out, "Raw            695 files")) << first.out;

    // These strays sit in four output subfolders. If any of them were counted, the second summary
    // would differ from the first.
    for (const char* stray : {"Raw/stray.bin", "Misc/stray.bmp", "Snd/old.wav", "Creatures/x.bmp"})
        test::WriteFile(dir / (std::string("out/") + stray), {1});
    const test::ProcessResult second = Cli({"--game", "jp", dir / "image.smc", dir / "out"});
    EXPECT_EQ(second.status, 0) << second.err;
    // The whole stdout has to match, so no count changed.
    EXPECT_EQ(second.out, first.out);

    // A folder in place of 007.bin blocks exactly one raw write. The run then ends with 1 and
    // counts 694, so the count is of files written rather than files present.
    std::filesystem::remove(dir / "out/Raw/007.bin");
    std::filesystem::create_directory(dir / "out/Raw/007.bin");
    const test::ProcessResult blocked = Cli({"--game", "jp", dir / "image.smc", dir / "out"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_TRUE(Contains(blocked.out, "Raw            694 files")) << blocked.out;
}

// --game jp reads the JP 1.0 offsets and --game us the US ones: an image that ends right after the
// JP palettes is whole for jp and cut inside the palette tables for us.
TEST(Cli, GameChoosesTheVersionsOffsets) {
    TempDir dir;
    // The image ends 64 bytes past the start of the jp palette B table, which the test takes as
    // the end of the jp palettes, and that falls inside the us palette tables.
    RomBuilder().Truncate(test::kHeader + test::kJp.paletteB + 64).WriteTo(dir / "image.smc");
    const test::ProcessResult jp = Cli({"--game", "jp", dir / "image.smc", dir / "jp"});
    EXPECT_EQ(jp.status, 0) << jp.err;
    const test::ProcessResult us = Cli({"--game", "us", dir / "image.smc", dir / "us"});
    EXPECT_EQ(us.status, 1);
    EXPECT_TRUE(Contains(us.err, "palette tables")) << us.err;
}

// A read that fails inside the image is not taken for its end: the run stops naming the path and
// the reason. The command line's own memory through /proc/self/mem has no page at the item tables'
// offsets.
TEST(Cli, ReadErrorInsideTheImageStopsTheRun) {
#ifdef _WIN32
    // GTEST_SKIP returns from the test, so on Windows nothing below runs.
    GTEST_SKIP() << "no /proc/self/mem";
#endif
    // Other systems may also lack /proc, so the path is checked before use.
    if (!test::FileExists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
    TempDir dir;
    const test::ProcessResult r = Cli({"--game", "jp", "/proc/self/mem", dir / "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "/proc/self/mem")) << r.err;
    // The reason must be the EIO text, and the "ends inside" wording of a cut image must not
    // appear.
    EXPECT_TRUE(Contains(r.err, std::strerror(EIO))) << r.err;
    EXPECT_FALSE(Contains(r.err, "ends inside")) << r.err;
}

// Paths are bytes: UTF-8 names and names that are not UTF-8 work alike.
TEST(Cli, NonAsciiPathsAreTakenAsTheyAre) {
    // The first name is valid UTF-8 and the second is not. Both must give the same full output.
    for (const std::string name : {"Ausgabe-\xC3\xA4\xC3\xB6-\xE2\x82\xAC", "sortie-\xE9\xFF"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        // MakeDirectory returns 0 on success; a nonzero result stops this pass before the run.
        ASSERT_EQ(platform::MakeDirectory((dir / name).c_str()), 0);
        RomBuilder().WriteTo(dir / (name + "/image.smc"));
        const test::ProcessResult r =
            Cli({"--game", "jp", dir / (name + "/image.smc"), dir / (name + "/out")});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(test::FileExists(dir / (name + "/out/Raw/694.bin")));
        // Snd is checked as well as Raw/694.bin, so subfolders other than Raw are also made under
        // the non-ASCII path.
        EXPECT_TRUE(test::FileExists(dir / (name + "/out/Snd")));
    }
}

// The manifest names the image in UTF-8 whatever its bytes: the active code page's text on
// Windows is converted, and bytes of another encoding get U+FFFD instead of stopping the run.
TEST(Cli, ManifestNamesTheImageInUtf8) {
    struct Case {
        std::string file;
        std::string posixName;  // the name in manifest.json where paths are bytes
    };
    // In the second case each of the two bytes that are not UTF-8 becomes one U+FFFD, encoded EF
    // BF BD.
    const Case cases[] = {{"bild-\xC3\xA4\xE2\x82\xAC.smc", "bild-\xC3\xA4\xE2\x82\xAC.smc"},
                          {"sortie-\xE9\xFF.smc", "sortie-\xEF\xBF\xBD\xEF\xBF\xBD.smc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        RomBuilder().WriteTo(dir / c.file);
        const test::ProcessResult r =
            Cli({"--game", "jp", "--manifest", dir / c.file, dir / "out"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::uint8_t> bytes = test::ReadFile(dir / "out/manifest.json");
        // With exceptions turned off, unparsable JSON comes back as a discarded value instead of
        // throwing, and the next assert reports it.
        const nlohmann::json manifest =
            nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        ASSERT_FALSE(manifest.is_discarded());
        const std::string name = manifest["image"]["name"].get<std::string>();
#ifdef _WIN32
        // Every byte of the code page is a character of its own there: nothing is replaced.
        EXPECT_EQ(name.find("\xEF\xBF\xBD"), std::string::npos) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".smc");
        // Each non-ASCII code-page byte becomes two or more UTF-8 bytes, and both names hold such
        // bytes, so the converted name must be longer.
        EXPECT_GT(name.size(), c.file.size());
#else
        EXPECT_EQ(name, c.posixName);
#endif
    }
}

// One run that must fail with status 1, and the fragments its single stderr line must hold.
struct FailureCase {
    const char* name;
    // Prepares the folder; returns the image path and the output folder.
    std::function<std::pair<std::string, std::string>(const TempDir&)> prepare;
    // Only a fragment that is exactly "{path}" or "{out}" is replaced. A placeholder inside longer
    // text is searched for literally.
    std::vector<std::string> inErr;  // {path} is replaced by the image path, {out} by the folder
};

class CliFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CliFailureTest, ExitsOneWithOneClearLine) {
    TempDir dir;
    auto [image, out] = GetParam().prepare(dir);
    // Every case passes --game jp, so version detection plays no part in these failures.
    test::ProcessResult r = Cli({"--game", "jp", image, out});
    EXPECT_EQ(r.status, 1);
    for (std::string part : GetParam().inErr) {
        if (part == "{path}") part = image;
        if (part == "{out}") part = out;
        EXPECT_TRUE(Contains(r.err, part)) << r.err;
    }
    // The failure has to fit on one line of stderr.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliFailureTest,
    ::testing::Values(FailureCase{"MissingImage",
                                  [](const TempDir& d) {
                                      return std::pair(d / "none.smc", d / "out");
                                  },
                                  {"{path}", "No such file or directory"}},
                      FailureCase{"DirectoryAsImage",
                                  [](const TempDir& d) { return std::pair(d.Path(), d / "out"); },
                                  {"{path}", "Is a directory"}},
                      FailureCase{"CutImage",
                                  [](const TempDir& d) {
                                      // A 1000-byte image ends before the item type table, and
                                      // that table's name is expected in the reason.
                                      RomBuilder().Truncate(1000).WriteTo(d / "cut.smc");
                                      return std::pair(d / "cut.smc", d / "out");
                                  },
                                  {"{path}", "item type table"}},
                      FailureCase{"FolderIsAFile",
                                  [](const TempDir& d) {
                                      RomBuilder().WriteTo(d / "image.smc");
                                      test::WriteFile(d / "file", {1});
                                      return std::pair(d / "image.smc", d / "file");
                                  },
                                  {"{out}", "is not a folder"}},
                      FailureCase{"FolderBelowAFile",
                                  [](const TempDir& d) {
                                      RomBuilder().WriteTo(d / "image.smc");
                                      test::WriteFile(d / "file", {1});
                                      // The parent of the requested folder is a regular file, so
                                      // creating the folder fails.
                                      return std::pair(d / "image.smc", d / "file/out");
                                  },
                                  {"cannot create output folder", "{out}"}},
                      FailureCase{"FolderTooLong",
                                  [](const TempDir& d) {
                                      RomBuilder().WriteTo(d / "image.smc");
                                      // A 240-character folder name must be refused with a "too
                                      // long" reason. The limit itself is the program's.
                                      return std::pair(d / "image.smc", d / std::string(240, 'x'));
                                  },
                                  {"too long"}},
                      FailureCase{"RawFileCannotBeWritten",
                                  [](const TempDir& d) {
                                      RomBuilder().WriteTo(d / "image.smc");
                                      // A folder where 007.bin should go makes that one raw write
                                      // fail while the others succeed.
                                      std::filesystem::create_directories(d / "out/Raw/007.bin");
                                      return std::pair(d / "image.smc", d / "out");
                                  },
                                  {"could not be written", "Raw 1"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Cli, ImageThatCannotBeOpenedCreatesNoFolder) {
    TempDir dir;
    // The image is opened before the output folder is made, so a missing image leaves no "out"
    // behind.
    EXPECT_EQ(Cli({"--game", "jp", dir / "none.smc", dir / "out"}).status, 1);
    EXPECT_FALSE(test::FileExists(dir / "out"));
}

TEST(Cli, RefusedFolderIsNotCreated) {
    TempDir dir;
    RomBuilder().WriteTo(dir / "image.smc");
    // The long name sits above "sub", so creating every level would leave at least the long parent
    // behind.
    const std::string folder = dir / (std::string(240, 'x') + "/sub");
    EXPECT_EQ(Cli({"--game", "jp", dir / "image.smc", folder}).status, 1);
    // Only image.smc remains in the folder: none of the requested levels was created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Every file of a tree by its path below the folder.
std::map<std::string, std::vector<std::uint8_t>> Tree(const std::string& folder) {
    // Only regular files are kept, keyed by a relative path with forward slashes. Folders,
    // including empty ones, do not take part in the comparison.
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).generic_string()] =
                test::ReadFile(entry.path().string());
    return files;
}

// --format bmp, alone or with the manifest, gives the very tree of a run without options.
TEST(Cli, FormatBmpGivesTheDefaultTree) {
    TempDir dir;
    // The US sample image is used here because a RomBuilder image would give far fewer files.
    test::WriteFile(dir / "sample.smc", test::Sample(sample::Game::Us).bytes);
    ASSERT_EQ(Cli({"--game", "us", dir / "sample.smc", dir / "plain"}).status, 0);
    ASSERT_EQ(Cli({"--game", "us", "--format", "bmp", dir / "sample.smc", dir / "bmp"}).status, 0);
    ASSERT_EQ(
        Cli({"--game", "us", "--format", "bmp", "--manifest", dir / "sample.smc", dir / "manifest"})
            .status,
        0);

    const auto plain = Tree(dir / "plain");
    // The plain run writes 1084 files. The bmp tree must match it file for file and byte for byte.
    EXPECT_EQ(plain.size(), 1084u);
    EXPECT_EQ(Tree(dir / "bmp"), plain);
    auto withManifest = Tree(dir / "manifest");
    // erase returns how many entries it removed, so 1 proves that manifest.json was the single
    // extra file.
    EXPECT_EQ(withManifest.erase("manifest.json"), 1u);
    EXPECT_EQ(withManifest, plain);
}

TEST(Cli, ManifestThatCannotBeWrittenIsTold) {
    TempDir dir;
    // An image of a size that tells its form avoids the assumed-form warning, which keeps stderr
    // to the one failure line counted below.
    RomBuilder().SizeOfAHeaderedImage().WriteTo(dir / "image.smc");
    std::filesystem::create_directories(dir / "out/manifest.json");
    test::ProcessResult r = Cli({"--game", "jp", "--manifest", dir / "image.smc", dir / "out"});
    EXPECT_EQ(r.status, 1);
    // The expected path is built with the program's own separator, since that is how it prints the
    // path.
    const std::string manifest = dir / "out" + PathBuffer::kSeparator + "manifest.json";
    EXPECT_TRUE(Contains(r.err, "cannot write '" + manifest + "': Is a directory")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// ---- Identification: --info, the version left to the image, a mismatch, a bad checksum -------

// The sample image of a version, its headerless form, or either with bytes changed.
std::vector<std::uint8_t> SampleBytes(sample::Game game, bool headerless = false,
                                      std::map<std::size_t, std::uint8_t> changed = {}) {
    // The changes are applied before the 512-byte header is dropped, so their offsets always refer
    // to the headered form.
    std::vector<std::uint8_t> bytes = test::Sample(game).bytes;
    for (const auto& [at, value] : changed) bytes[at] = value;
    if (headerless) bytes.erase(bytes.begin(), bytes.begin() + 512);
    return bytes;
}

// These are header field offsets in the headered sample: 512 bytes of copier header, then the
// LoROM cartridge header at 0x7FC0.
constexpr std::size_t kDestinationAt = 512 + 0x7FD9;
constexpr std::size_t kRevisionAt = 512 + 0x7FDB;
constexpr std::size_t kTitleAt = 512 + 0x7FC0;

struct InfoCase {
    const char* name;
    // Made when the case runs, not when the cases are listed: every test program start lists them.
    std::function<std::vector<std::uint8_t>()> image;
    // Each line must appear whole in stdout.
    std::vector<std::string> lines;  // lines --info must print whole
};

class CliInfoTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(CliInfoTest, PrintsKeyValueLines) {
    const InfoCase& c = GetParam();
    TempDir dir;
    // The file has no extension, so the results cannot depend on ".smc" or ".sfc".
    test::WriteFile(dir / "image", c.image());
    const test::ProcessResult r = Cli({"--info", dir / "image"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const std::string& line : c.lines)
        EXPECT_TRUE(Contains(r.out, "\n" + line + "\n")) << line << "\n" << r.out;
    // --info writes no output files, so no Raw folder appears beside the image.
    EXPECT_FALSE(test::FileExists(dir / "Raw"));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliInfoTest,
    ::testing::Values(
        InfoCase{"JpHeadered",
                 [] { return SampleBytes(sample::Game::Jp); },
                 {"form: copier-header", "title: QUILLMERE SAMPLE KEEP",
                  "destination: 0x00 (Japan)", "revision: 0", "version: jp", "confident: yes",
                  "first-item-offset: 0x048200", "last-item-inside: yes", "items-past-end: 0"}},
        InfoCase{"UsHeaderless",
                 [] { return SampleBytes(sample::Game::Us, true); },
                 {"form: headerless", "destination: 0x01 (North America)", "version: us"}},
        InfoCase{"OtherRevision",
                 [] {
                     // Revision 2 matches no known version, so both the header and the overall
                     // answer become unknown.
                     return SampleBytes(sample::Game::Jp, false, {{kRevisionAt, 2}});
                 },
                 {"revision: 2", "header-version: unknown", "version: unknown", "confident: no"}},
        // A title byte that is not printable: escaped, and the header no longer counts.
        InfoCase{"OddTitle",
                 [] {
                     // The title byte becomes 0x7F, which prints as \x7F. The header stops
                     // counting as evidence, yet the version still comes out jp.
                     return SampleBytes(sample::Game::Jp, false, {{kTitleAt, 0x7F}});
                 },
                 {"title: \\x7FUILLMERE SAMPLE KEEP",
                  "header-version: none (blank or not a LoROM header)", "version: jp"}},
        InfoCase{"CutShort",
                 [] {
                     auto bytes = SampleBytes(sample::Game::Us);
                     // Dropping the last 30000 bytes leaves the final item outside the image.
                     bytes.resize(bytes.size() - 30000);
                     return bytes;
                 },
                 {"last-item-inside: no", "version: us"}}),
    [](const auto& row) { return std::string(row.param.name); });

// --info tells what decided the form: the evidence, the option, or that it was assumed.
TEST(Cli, InfoTellsWhatDecidedTheForm) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> image;
        std::vector<std::string> options;
        std::vector<std::string> lines;
    };
    std::vector<std::uint8_t> blank = SampleBytes(sample::Game::Jp);
    // The 0x40 bytes from the title onward are zeroed, which blanks the cartridge header so that
    // only the item archive can tell the form.
    std::fill(blank.begin() + kTitleAt, blank.begin() + kTitleAt + 0x40, 0);
    const Case cases[] = {
        {"Header",
         SampleBytes(sample::Game::Jp),
         {"--info"},
         {"form: copier-header",
          "form-evidence: cartridge header (LoROM map mode, checksum and complement add up, reset "
          "vector in ROM, printable title)"}},
        {"Archive",
         blank,
         {"--info"},
         {"form: copier-header",
          "form-evidence: item archive (the jp tables fit only when read with a copier header)"}},
        {"Size",
         std::vector<std::uint8_t>(16 * 0x8000, 0),
         {"info"},
         {"form: headerless", "form-evidence: size a whole number of 32 KiB banks"}},
        {"Assumed",
         RomBuilder().Bytes(),
         {"info"},
         {"form: copier-header",
          "form-evidence: none, assumed: no cartridge header, size or item archive tells it"}},
        {"AskedNo",
         SampleBytes(sample::Game::Jp),
         {"--info", "--copier-header", "no"},
         {"form: headerless", "form-evidence: asked for with --copier-header no",
          "version: unknown"}},
        {"AskedYes",
         SampleBytes(sample::Game::Us, true),
         {"info", "--copier-header", "yes"},
         {"form: copier-header", "form-evidence: asked for with --copier-header yes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        test::WriteFile(dir / "image", c.image);
        std::vector<std::string> arguments = c.options;
        arguments.push_back(dir / "image");
        const test::ProcessResult r = Cli(arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(Contains(r.out, "\n" + line + "\n")) << line << "\n" << r.out;
    }
}

TEST(Cli, InfoChecksumLineNamesBothSums) {
    TempDir dir;
    auto bytes = SampleBytes(sample::Game::Us);
    test::WriteFile(dir / "good.smc", bytes);
    // Flipping one bit inside the items breaks the checksum but keeps the header readable.
    bytes[0x60000] ^= 0x01;  // one bit inside the items
    test::WriteFile(dir / "bad.smc", bytes);
    const test::ProcessResult good = Cli({"--info", dir / "good.smc"});
    const test::ProcessResult bad = Cli({"--info", dir / "bad.smc"});
    const auto at = good.out.find("checksum: ok (stored ");
    ASSERT_NE(at, std::string::npos) << good.out;
    // The prefix is 21 characters long, so the four characters after it are the stored sum. The
    // bad image must show the same stored sum with a different computed one.
    const std::string stored = good.out.substr(at + 21, 4);
    EXPECT_TRUE(Contains(good.out, "checksum: ok (stored " + stored + ", computed " + stored + ")"))
        << good.out;
    EXPECT_TRUE(Contains(bad.out, "checksum: bad (stored " + stored + ", computed ")) << bad.out;
    // An image that ends before its cartridge header has no stored checksum to compare.
    bytes.resize(1000);
    test::WriteFile(dir / "cut.smc", bytes);
    const test::ProcessResult cut = Cli({"--info", dir / "cut.smc"});
    EXPECT_TRUE(
        Contains(cut.out, "\nchecksum: none (the image ends before its cartridge header)\n"))
        << cut.out;
}

TEST(Cli, InfoOfAnImageThatCannotBeReadFails) {
    TempDir dir;
    const test::ProcessResult r = Cli({"--info", dir / "none.smc"});
    EXPECT_EQ(r.status, 1);
    // Nothing goes to stdout when the image cannot be read.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Contains(r.err, dir / "none.smc")) << r.err;
    // --info takes one path only, so a second argument is a usage error (2), not a read failure
    // (1).
    EXPECT_EQ(Cli({"--info", dir / "none.smc", dir / "out"}).status, 2);
}

TEST(Cli, UnknownVersionFailsWithOneLineAndNoFolder) {
    TempDir dir;
    // Revision 1 makes the header name no known version, and with no --game the run must stop.
    test::WriteFile(dir / "image.smc", SampleBytes(sample::Game::Jp, false, {{kRevisionAt, 1}}));
    const test::ProcessResult r = Cli({dir / "image.smc", dir / "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const std::string& part :
         {dir / "image.smc",
          std::string("names 'QUILLMERE SAMPLE KEEP', destination Japan, revision 1"),
          std::string("--game jp or --game us extracts it anyway")})
        EXPECT_TRUE(Contains(r.err, part)) << part << "\n" << r.err;
    // The refusal comes before the output folder is made.
    EXPECT_FALSE(test::FileExists(dir / "out"));

    // As the line says, an explicit version extracts it.
    const test::ProcessResult asked = Cli({"--game", "jp", dir / "image.smc", dir / "out"});
    EXPECT_EQ(asked.status, 0) << asked.err;
    // 00.0.bmp exists only when the creature tables were read with the right version.
    EXPECT_TRUE(test::FileExists(dir / "out/Creatures/00.0.bmp"));
}

TEST(Cli, ExplicitVersionAgainstTheImageWarnsOnceAndExtractsAsAsked) {
    TempDir dir;
    // A headerless JP sample is given the .sfc extension and extracted with --game us.
    test::WriteFile(dir / "image.sfc", SampleBytes(sample::Game::Jp, true));
    const test::ProcessResult r = Cli({"--game", "us", dir / "image.sfc", dir / "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The whole of stderr must equal this line, so the mismatch is the only warning of the run.
    EXPECT_EQ(
        r.err,
        "quillmere-cli: warning: extracting as us as asked, but the image is jp: its archive fits "
        "that version's tables\n");
    // Read with the other version's tables: no creature pictures.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out/Creatures"));
}

// The archive decides, and the header that says otherwise is told.
TEST(Cli, HeaderNamingTheOtherVersionIsToldAndTheArchiveDecides) {
    TempDir dir;
    // The destination byte is changed to 0x01, which the warning names as North America.
    test::WriteFile(dir / "image.smc",
                    SampleBytes(sample::Game::Jp, false, {{kDestinationAt, 0x01}}));
    const test::ProcessResult r = Cli({dir / "image.smc", dir / "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(
        Contains(r.err,
                 "quillmere-cli: warning: its cartridge header names 'QUILLMERE SAMPLE KEEP', "
                 "destination North America, revision 0, but its item archive fits jp\n"))
        << r.err;
    // Creature pictures are written, so the jp tables were used as the archive indicated.
    EXPECT_FALSE(std::filesystem::is_empty(dir / "out/Creatures"));
}

TEST(Cli, BadChecksumWarnsAndCompletes) {
    TempDir dir;
    auto bytes = SampleBytes(sample::Game::Us);
    // A one-bit change inside the items is enough to break the checksum while leaving the header
    // readable.
    bytes[0x60000] ^= 0x01;
    test::WriteFile(dir / "image.smc", bytes);
    const test::ProcessResult r = Cli({dir / "image.smc", dir / "out"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The warning is the single stderr line, and the run still exits with 0.
    EXPECT_TRUE(Contains(r.err, "quillmere-cli: warning: checksum does not match (stored "))
        << r.err;
    EXPECT_TRUE(Contains(r.err, "bad dump or modified image")) << r.err;
}

TEST(Cli, CutShortItemsAreNamedInOneWarning) {
    TempDir dir;
    auto bytes = SampleBytes(sample::Game::Jp);
    // The same cut as the CutShort info case, applied here to the JP sample.
    bytes.resize(bytes.size() - 30000);
    test::WriteFile(dir / "image.smc", bytes);
    const test::ProcessResult info = Cli({"--info", dir / "image.smc"});
    EXPECT_TRUE(Contains(info.out, "\nlast-item-inside: no\n")) << info.out;
    // The list shows eight item numbers and then "...", even though 31 items are past the end.
    EXPECT_TRUE(
        Contains(info.out, "\nitems-past-end: 31 (656, 657, 658, 659, 660, 661, 662, 664, ...)\n"))
        << info.out;

    const test::ProcessResult r = Cli({dir / "image.smc", dir / "out"});
    EXPECT_EQ(r.status, 0);
    // The checksum no longer holds either: one line each.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_TRUE(
        Contains(r.err,
                 "quillmere-cli: warning: the image ends inside 31 items (656, 657, 658, 659, 660, "
                 "661, 662, 664, ...): their files hold only what the image has\n"))
        << r.err;
    // The files stay as the image gives them: 695 raw files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out/Raw"), {}), 695);
}

}  // namespace
