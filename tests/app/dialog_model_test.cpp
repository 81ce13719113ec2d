// The toolkit-free part of the main dialog: the checks of "Extract" and the outcome a run gives.
#include "app/dialog_model.h"

#include "base/path_buffer.h"
#include "extract/run_message.h"
#include "platform/file.h"
#include "tests/support/rom_builder.h"
#include "tools/sample/sample_image.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Icon = ExtractorDialogModel::Icon;

struct InputCase {
    const char* name;
    const char* rom;
    const char* folder;
    int version;
    bool runs;
};

class ModelInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(ModelInputTest, ExtractNeedsBothPathsAndAVersion) {
    ExtractorDialogModel model;
    model.m_strRomPath = GetParam().rom;
    model.m_strFolder = GetParam().folder;
    model.m_nVersion = GetParam().version;
    EXPECT_EQ(model.CanExtract(), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(DialogModel, ModelInputTest,
                         ::testing::Values(InputCase{"Fresh", "", "", -1, false},
                                           InputCase{"NoVersion", "a.smc", "out", -1, false},
                                           InputCase{"NoImage", "", "out", 1, false},
                                           InputCase{"NoFolder", "a.smc", "", 0, false},
                                           InputCase{"Jp", "a.smc", "out", 0, true},
                                           InputCase{"Us", "a.smc", "out", 1, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// A run replaced by one that returns a fixed result and report.
struct OutcomeCase {
    const char* name;
    std::int32_t result;
    void (*fill)(ExtractionReport&);
    Icon icon;
    std::vector<std::string> inText;  // "{rom}" and "{folder}" stand for the model's paths, "{/}"
                                      // for the system's separator
};

class ModelOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(ModelOutcomeTest, OneSentenceWithTheIconOfItsWeight) {
    ExtractorDialogModel model;
    model.m_strRomPath = "/images/dm.smc";
    model.m_strFolder = "/out";
    model.m_nVersion = 1;
    const OutcomeCase& c = GetParam();
    model.SetExtraction([&c](const char*, const char*, std::int32_t, ExtractionReport* report) {
        c.fill(*report);
        return c.result;
    });
    const ExtractorDialogModel::Outcome outcome = model.Extract();
    EXPECT_EQ(outcome.icon, GetParam().icon);
    for (std::string part : GetParam().inText) {
        for (const auto& [mark, path] :
             {std::pair{"{rom}", model.m_strRomPath}, std::pair{"{folder}", model.m_strFolder},
              std::pair{"{/}", std::string(1, PathBuffer::kSeparator)}})
            if (const std::size_t at = part.find(mark); at != std::string::npos)
                part.replace(at, std::strlen(mark), path);
        EXPECT_NE(outcome.text.find(part), std::string::npos) << outcome.text << " lacks " << part;
    }
    // A sentence of its own for the box, worded like the command line's line.
    if (outcome.icon != Icon::Information) {
        EXPECT_FALSE(outcome.text.front() >= 'a' && outcome.text.front() <= 'z') << outcome.text;
        EXPECT_EQ(outcome.text.back(), '.');
        ExtractionReport report;
        GetParam().fill(report);
        std::string line =
            RunFailureMessage(GetParam().result, report, model.m_strRomPath, model.m_strFolder);
        EXPECT_NE(outcome.text.find(line.substr(1)), std::string::npos) << outcome.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DialogModel, ModelOutcomeTest,
    ::testing::Values(
        OutcomeCase{"Done", kRunCompleted, [](ExtractionReport&) {}, Icon::Information, {"Done"}},
        OutcomeCase{"FilesNotWritten",
                    kRunCompleted,
                    [](ExtractionReport& r) { r.Stage(OutputFolder::Misc).failedFiles = 3; },
                    Icon::Warning,
                    {"Misc 3"}},
        OutcomeCase{"LaterStageFolder",
                    kRunCompleted,
                    [](ExtractionReport& r) {
                        StageReport& snd = r.Stage(OutputFolder::Snd);
                        snd.ran = true;
                        FailStage(&snd, StageFailure::FolderNotCreated, ENOTDIR);
                    },
                    Icon::Warning,
                    {"{folder}{/}Snd", std::strerror(ENOTDIR)}},
        OutcomeCase{"ImageNotOpened",
                    kRunImageNotOpened,
                    [](ExtractionReport& r) { r.openError = EACCES; },
                    Icon::Error,
                    {"{rom}", std::strerror(EACCES)}},
        OutcomeCase{"FolderRefused",
                    kRunOutputFolderRefused,
                    [](ExtractionReport&) {},
                    Icon::Error,
                    {"{folder}", "too long"}},
        OutcomeCase{"ImageCut",
                    kRunRawItemsFailed,
                    [](ExtractionReport& r) {
                        StageReport& raw = r.Stage(OutputFolder::Raw);
                        raw.ran = true;
                        FailStage(&raw, StageFailure::SizeTableCut);
                    },
                    Icon::Error,
                    {"{rom}", "item size table"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DialogModel, RunGetsTheThreeMembers) {
    ExtractorDialogModel model;
    model.m_strRomPath = "dm.smc";
    model.m_strFolder = "out";
    model.m_nVersion = 1;
    std::string rom, folder;
    std::int32_t version = -1;
    model.SetExtraction([&](const char* r, const char* f, std::int32_t v, ExtractionReport*) {
        rom = r;
        folder = f;
        version = v;
        return kRunCompleted;
    });
    model.Extract();
    EXPECT_EQ(rom, "dm.smc");
    EXPECT_EQ(folder, "out");
    EXPECT_EQ(version, 1);
}

TEST(DialogModel, FileErrorOfTheImageIsAnErrorNamingPathAndReason) {
    ExtractorDialogModel model;
    model.m_strRomPath = "dm.smc";
    model.m_strFolder = "out";
    model.m_nVersion = 0;
    model.SetExtraction(
        [](const char* rom, const char*, std::int32_t, ExtractionReport*) -> std::int32_t {
            throw platform::FileError("read", rom, EIO);
        });
    const ExtractorDialogModel::Outcome outcome = model.Extract();
    EXPECT_EQ(outcome.icon, Icon::Error);
    EXPECT_NE(outcome.text.find("dm.smc"), std::string::npos) << outcome.text;
    EXPECT_NE(outcome.text.find(std::strerror(EIO)), std::string::npos) << outcome.text;
}

TEST(DialogModel, RealRunOfAGoodImageIsDone) {
    test::TempDir dir;
    test::RomBuilder().SizeOfAHeaderedImage().WriteTo(dir / "dm.smc");
    ExtractorDialogModel model;
    model.m_strRomPath = dir / "dm.smc";
    model.m_strFolder = dir.Path();
    model.m_nVersion = 0;
    const ExtractorDialogModel::Outcome outcome = model.Extract();
    EXPECT_EQ(outcome.icon, Icon::Information);
    EXPECT_EQ(outcome.text, "Done");
    EXPECT_TRUE(test::FileExists(dir / "Raw/694.bin"));
}

TEST(DialogModel, FolderPickerStartsOnlyOnAnExistingFolder) {
    test::TempDir dir;
    test::WriteFile(dir / "file", {1});
    struct Case {
        std::string text;
        std::string current;
        std::string start;  // empty: the picker stays shut
    };
    const Case cases[] = {
        {"", dir.Path(), dir.Path()},      {dir.Path(), dir / "missing", dir.Path()},
        {"", dir / "missing", ""},         {"", "", ""},
        {dir / "missing", dir.Path(), ""}, {dir / "missing/deeper", dir.Path(), ""},
        {dir / "file", dir.Path(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " | " + c.current);
        ExtractorDialogModel model;
        model.m_strFolder = c.text;
        EXPECT_EQ(model.FolderPickerStart(c.current), c.start);
    }
}

// Every file below a folder with its bytes, by its path relative to the folder.
std::map<std::string, std::vector<std::uint8_t>> Tree(const std::string& root) {
    std::map<std::string, std::vector<std::uint8_t>> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            tree[std::filesystem::relative(entry.path(), root).string()] =
                test::ReadFile(entry.path().string());
    return tree;
}

// Images of both versions, with and without the copier header, go the whole way with the real
// identification: the chosen image checks its version, "Extract" runs without a question and
// says "Done", and the headerless image gives the very tree of the headered one.
TEST(DialogModel, HeaderedAndHeaderlessImagesOfBothVersionsExtractAlike) {
    struct Game {
        const char* name;
        sample::Game game;
        int version;
    };
    for (const Game& game : {Game{"jp", sample::Game::Jp, 0}, Game{"us", sample::Game::Us, 1}}) {
        SCOPED_TRACE(game.name);
        test::TempDir dir;
        const std::vector<std::uint8_t> headered = sample::BuildSampleImage(game.game).bytes;
        test::WriteFile(dir / "dm.smc", headered);
        test::WriteFile(dir / "dm.sfc", std::vector<std::uint8_t>(headered.begin() + test::kHeader,
                                                                  headered.end()));
        for (const char* form : {"smc", "sfc"}) {
            SCOPED_TRACE(form);
            ExtractorDialogModel model;
            model.ChooseRom(dir / ("dm." + std::string(form)));
            EXPECT_EQ(model.m_nVersion, game.version);
            model.m_strFolder = dir / form;
            std::filesystem::create_directory(model.m_strFolder);
            const ExtractorDialogModel::ExtractCheck check = model.CheckExtract();
            EXPECT_EQ(check.step, ExtractorDialogModel::Step::Run) << check.text;
            const ExtractorDialogModel::Outcome outcome = model.Extract();
            EXPECT_EQ(outcome.icon, Icon::Information) << outcome.text;
            EXPECT_EQ(outcome.text, "Done");
        }
        const auto fromHeadered = Tree(dir / "smc");
        EXPECT_GT(fromHeadered.size(), 695u);
        EXPECT_TRUE(fromHeadered == Tree(dir / "sfc"));
    }
}

// An image cut inside its items still extracts, but says so in place of "Done".
TEST(DialogModel, ImageCutInsideItsItemsGivesAWarning) {
    test::TempDir dir;
    std::vector<std::uint8_t> image = sample::BuildSampleImage(sample::Game::Us).bytes;
    image.resize(image.size() - image.size() / 4);
    test::WriteFile(dir / "cut.smc", image);
    ExtractorDialogModel model;
    model.m_strRomPath = dir / "cut.smc";
    model.m_strFolder = dir.Path();
    model.m_nVersion = 1;
    EXPECT_EQ(model.CheckExtract().step, ExtractorDialogModel::Step::Run);
    const ExtractorDialogModel::Outcome outcome = model.Extract();
    EXPECT_EQ(outcome.icon, Icon::Warning);
    EXPECT_EQ(outcome.text.rfind("The image ends inside ", 0), 0u) << outcome.text;
    EXPECT_TRUE(outcome.showFiles);
    EXPECT_TRUE(test::FileExists(dir / "Raw/694.bin"));
}

}  // namespace
