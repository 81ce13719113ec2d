// The toolkit-free part of the main dialog: the commands with a view of plain strings, the
// outcome a run gives, and the shared dialog cases that need no toolkit.
#include "app/dialog_model.h"

#include "base/path_buffer.h"
#include "extract/run_message.h"
#include "platform/file.h"
#include "tests/support/dialog_cases.h"
#include "tests/support/rom_builder.h"
#include "tests/support/sample_cache.h"
#include "tools/sample/sample_image.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Icon = ExtractorDialogModel::Icon;

// The model with a view whose controls are plain strings: a click on a "..." or on "Extract" is
// the model's command, a click on a version button checks it.
class ModelDialog : public test::DialogDriver, private ExtractorDialogView {
public:
    using Icon = DialogDriver::Icon;

    // Runs after the view base and the members data and model are built, so the driver gets a
    // model that is complete; the tests then steer each run through runInstead and read runs,
    // boxes and questions from the driver.
    ModelDialog() { ReplaceRunAndIdentification(model); }

    // Both accessors go through Edit, which maps the two edit names onto the view's strings and
    // records a failure for any other name.
    void SetText(const char* edit, const std::string& text) override { Edit(edit) = text; }
    std::string Text(const char* edit) override { return Edit(edit); }
    // A click on a version button sets checked_ to 0 for versionJp10 and 1 for versionUs, the same
    // indexes UpdateData moves to and from m_nVersion; an unknown name adds a failure rather than
    // throwing, so the test goes on.
    void Click(const char* control) override {
        const std::string name = control;
        if (name == "romBrowse")
            model.OnBrowseRom();
        else if (name == "folderBrowse")
            model.OnBrowseFolder();
        else if (name == "extract")
            model.OnOK();
        else if (name == "versionJp10" || name == "versionUs")
            checked_ = name == "versionJp10" ? 0 : 1;
        else
            ADD_FAILURE() << "no control " << name;
    }
    // -1, the value before any click, and any index other than 0 or 1 read as
    // GameVersion::Unknown.
    GameVersion CheckedVersion() override {
        return checked_ == 0   ? GameVersion::Jp
               : checked_ == 1 ? GameVersion::Us
                               : GameVersion::Unknown;
    }
    // ASSERT_EQ in a void function only returns from Drop, so with more or fewer than one path the
    // model gets no drop while the test goes on, marked failed.
    void Drop(const std::vector<std::string>& paths) override {
        ASSERT_EQ(paths.size(), 1u);
        model.OnDropFile(paths[0]);
    }
    // busy_ holds the last value the model passed to ShowBusy, so this reports whether the model
    // left its busy state on.
    bool WaitCursorShown() override { return busy_; }
    bool Shown() override { return true; }
    ExtractorDialogData& Members() override { return data; }
    // Stands in for data exchange: save copies the view's strings and checked index into the
    // members, and otherwise the members are loaded into the view.
    void UpdateData(bool save) override {
        if (save) {
            data.m_strRomPath = romEdit_;
            data.m_strFolder = folderEdit_;
            data.m_nVersion = checked_;
        } else {
            romEdit_ = data.m_strRomPath;
            folderEdit_ = data.m_strFolder;
            checked_ = data.m_nVersion;
        }
    }

    // Marks this driver as the toolkit-free one; it has no focus or keys, so Focus and Press fail
    // the test if called and Focused answers empty.
    bool IsToolkit() const override { return false; }
    void Focus(const char*) override { ADD_FAILURE() << "the model has no keyboard"; }
    std::string Focused() override { return {}; }
    void Press(Key) override { ADD_FAILURE() << "the model has no keyboard"; }

    // data must stay declared before model, since model is built from it and members are
    // initialized in declaration order.
    ExtractorDialogData data;
    ExtractorDialogModel model{data, *this};

private:
    // Returns a reference so SetText can write through it; after recording a failure, any name
    // other than romEdit falls to folderEdit_.
    std::string& Edit(const std::string& name) {
        if (name != "romEdit" && name != "folderEdit") ADD_FAILURE() << "no edit " << name;
        return name == "romEdit" ? romEdit_ : folderEdit_;
    }

    // The view's pickers and boxes are private: only the model calls them, and each forwards to
    // the driver's helper of that kind, with the model's kCaption as caption for boxes and
    // questions.
    std::string OpenFile(const std::string& start) override { return PickRom(start); }
    std::string ChooseFolder(const std::string& title, const std::string& start) override {
        return PickFolder(title, start);
    }
    bool Tell(Icon icon, const std::string& text, const std::string& extraButton) override {
        return ShowBox(icon, ExtractorDialogModel::kCaption, text, extraButton);
    }
    bool Ask(const std::string& text) override {
        return AskQuestion(ExtractorDialogModel::kCaption, text);
    }
    void ShowBusy(bool busy) override { busy_ = busy; }

    // checked_ starts at -1, no version button checked, as on a fresh dialog.
    std::string romEdit_, folderEdit_;
    int checked_ = -1;
    bool busy_ = false;
};

}  // namespace

// Defined here, so the shared cases instantiated below run against ModelDialog.
std::unique_ptr<test::DialogDriver> test::MakeDialogDriver() {
    return std::make_unique<ModelDialog>();
}

namespace {

using test::DialogCaseTest;
using test::DialogFailureTest;
using test::DialogMissingInputTest;

// Each row of the shared cases is named by CaseName and runs under the DialogModel prefix.
INSTANTIATE_TEST_SUITE_P(DialogModel, DialogCaseTest, ::testing::ValuesIn(test::DialogCases(false)),
                         test::CaseName<test::DialogCase>);
INSTANTIATE_TEST_SUITE_P(DialogModel, DialogMissingInputTest,
                         ::testing::ValuesIn(test::kMissingCases),
                         test::CaseName<test::MissingCase>);
INSTANTIATE_TEST_SUITE_P(DialogModel, DialogFailureTest, ::testing::ValuesIn(test::kFailureCases),
                         test::CaseName<test::FailureCase>);

class DialogModelTest : public ::testing::Test {
protected:
    // The model with its three members filled in, the run replaced.
    void Fill(const std::string& rom, GameVersion version, const std::string& folder) {
        dialog.data.m_strRomPath = rom;
        dialog.data.m_strFolder = folder;
        dialog.data.m_nVersion = VersionIndex(version);
        dialog.UpdateData(false);
    }

    ModelDialog dialog;
};

// A run replaced by one that returns a fixed result and report.
struct OutcomeCase {
    const char* name;
    std::int32_t result;
    void (*fill)(ExtractionReport&);
    Icon icon;
    std::vector<std::string> inText;  // "{rom}" and "{folder}" stand for the model's paths, "{/}"
                                      // for the system's separator
};

class ModelOutcomeTest : public DialogModelTest,
                         public ::testing::WithParamInterface<OutcomeCase> {};

// The run is replaced by one that fills the model's report and returns the case's result, so the
// box's wording and icon come from the model alone.
TEST_P(ModelOutcomeTest, OneSentenceWithTheIconOfItsWeight) {
    Fill("/images/dm.smc", GameVersion::Us, "/out");
    const OutcomeCase& c = GetParam();
    dialog.runInstead = [&c](const char*, const char*, std::int32_t, ExtractionReport* report) {
        c.fill(*report);
        return c.result;
    };
    dialog.model.OnOK();
    ASSERT_EQ(dialog.boxes.size(), 1u);
    const test::DialogDriver::Box& outcome = dialog.boxes[0];
    EXPECT_EQ(outcome.icon, GetParam().icon);
    // part is a copy, so each mark can be replaced without touching the case; only a mark's first
    // occurrence is replaced, e.g. "{folder}{/}Snd" with folder "/out" and separator '/' becomes
    // "/out/Snd".
    for (std::string part : GetParam().inText) {
        for (const auto& [mark, path] : {std::pair{"{rom}", dialog.data.m_strRomPath},
                                         std::pair{"{folder}", dialog.data.m_strFolder},
                                         std::pair{"{/}", std::string(1, PathBuffer::kSeparator)}})
            if (const std::size_t at = part.find(mark); at != std::string::npos)
                part.replace(at, std::strlen(mark), path);
        EXPECT_NE(outcome.text.find(part), std::string::npos) << outcome.text << " lacks " << part;
    }
    // A sentence of its own for the box, worded like the command line's line.
    if (outcome.icon != Icon::Information) {
        EXPECT_FALSE(outcome.text.front() >= 'a' && outcome.text.front() <= 'z') << outcome.text;
        EXPECT_EQ(outcome.text.back(), '.');
        // The report the model filled is not reachable here, so fill is run again on a fresh one
        // to build the command line's line for the same outcome.
        ExtractionReport report;
        GetParam().fill(report);
        std::string line = RunFailureMessage(GetParam().result, report, dialog.data.m_strRomPath,
                                             dialog.data.m_strFolder);
        // substr(1) skips the line's first character, so the check holds whether or not the box
        // capitalizes it.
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
                        // The stage is marked as run before its failure is set, as a run that
                        // reached the Snd stage would leave it.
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

// The run must get the members as they stood: both paths verbatim and the version as its index.
TEST_F(DialogModelTest, RunGetsTheThreeMembers) {
    Fill("dm.smc", GameVersion::Us, "out");
    dialog.runInstead = [](const char*, const char*, std::int32_t, ExtractionReport*) {
        return kRunCompleted;
    };
    dialog.model.OnOK();
    ASSERT_EQ(dialog.runs.size(), 1u);
    EXPECT_EQ(dialog.runs[0].rom, "dm.smc");
    EXPECT_EQ(dialog.runs[0].folder, "out");
    EXPECT_EQ(dialog.runs[0].version, VersionIndex(GameVersion::Us));
}

// A FileError thrown from inside the run must turn into an Error box naming the image and
// strerror(EIO), and the busy state must be left off even though the run never returned.
TEST_F(DialogModelTest, FileErrorOfTheImageIsAnErrorNamingPathAndReason) {
    Fill("dm.smc", GameVersion::Jp, "out");
    dialog.runInstead = [](const char* rom, const char*, std::int32_t,
                           ExtractionReport*) -> std::int32_t {
        throw platform::FileError("read", rom, EIO);
    };
    dialog.model.OnOK();
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_EQ(dialog.boxes[0].icon, Icon::Error);
    EXPECT_NE(dialog.boxes[0].text.find("dm.smc"), std::string::npos) << dialog.boxes[0].text;
    EXPECT_NE(dialog.boxes[0].text.find(std::strerror(EIO)), std::string::npos)
        << dialog.boxes[0].text;
    EXPECT_FALSE(dialog.WaitCursorShown());
}

// A real run of a built image; Raw/694.bin is the last of the 695 raw item files 000 to 694.
TEST_F(DialogModelTest, RealRunOfAGoodImageIsDone) {
    test::RomBuilder().SizeOfAHeaderedImage().WriteTo(dialog.dir / "dm.smc");
    Fill(dialog.dir / "dm.smc", GameVersion::Jp, dialog.dir.Path());
    dialog.model.OnOK();
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_EQ(dialog.boxes[0].icon, Icon::Information);
    EXPECT_EQ(dialog.boxes[0].text, "Done");
    EXPECT_TRUE(test::FileExists(dialog.dir / "Raw/694.bin"));
}

// text is the folder member and current the folder passed in; an empty text falls back to current,
// so {"", dir/missing} stays shut, while a text that names a missing folder, a path under one, or
// a file keeps the picker shut whatever current is.
TEST_F(DialogModelTest, FolderPickerStartsOnlyOnAnExistingFolder) {
    const test::TempDir& dir = dialog.dir;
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
        dialog.data.m_strFolder = c.text;
        EXPECT_EQ(dialog.model.FolderPickerStart(c.current), c.start);
    }
}

// Every file below a folder with its bytes, by its path relative to the folder.
std::map<std::string, std::vector<std::uint8_t>> Tree(const std::string& root) {
    // A std::map keyed by relative path, so two trees compare equal only when they hold the same
    // names with the same bytes.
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
        GameVersion version;
    };
    for (const Game& game : {Game{"jp", sample::Game::Jp, GameVersion::Jp},
                             Game{"us", sample::Game::Us, GameVersion::Us}}) {
        SCOPED_TRACE(game.name);
        test::TempDir dir;
        // The headerless image is the headered one with its first test::kHeader bytes dropped.
        const std::vector<std::uint8_t> headered = test::Sample(game.game).bytes;
        test::WriteFile(dir / "dm.smc", headered);
        test::WriteFile(dir / "dm.sfc", std::vector<std::uint8_t>(headered.begin() + test::kHeader,
                                                                  headered.end()));
        for (const char* form : {"smc", "sfc"}) {
            SCOPED_TRACE(form);
            ModelDialog dialog;
            // Puts the real IdentifyImage back in place of the identification the driver replaced,
            // so the pick below checks the version found in the image.
            dialog.model.SetIdentification([](const char* rom) { return IdentifyImage(rom); });
            dialog.pickedRom = dir / ("dm." + std::string(form));
            dialog.Click("romBrowse");
            EXPECT_EQ(dialog.CheckedVersion(), game.version);
            EXPECT_EQ(dialog.data.m_nVersion, VersionIndex(game.version));
            const std::string output = dir / form;
            std::filesystem::create_directory(output);
            dialog.SetText("folderEdit", output);
            dialog.Click("extract");
            EXPECT_TRUE(dialog.questions.empty());
            ASSERT_EQ(dialog.boxes.size(), 1u);
            EXPECT_EQ(dialog.boxes[0].icon, Icon::Information) << dialog.boxes[0].text;
            EXPECT_EQ(dialog.boxes[0].text, "Done");
        }
        const auto fromHeadered = Tree(dir / "smc");
        // More than the 695 raw item files, so the other stages wrote files too.
        EXPECT_GT(fromHeadered.size(), 695u);
        EXPECT_TRUE(fromHeadered == Tree(dir / "sfc"));
    }
}

// An image cut inside its items still extracts, but says so in place of "Done".
TEST_F(DialogModelTest, ImageCutInsideItsItemsGivesAWarning) {
    std::vector<std::uint8_t> image = test::Sample(sample::Game::Us).bytes;
    // Drops a quarter of the image, e.g. 1,000,000 bytes become 750,000, so the image ends inside
    // its items.
    image.resize(image.size() - image.size() / 4);
    test::WriteFile(dialog.dir / "cut.smc", image);
    dialog.model.SetIdentification([](const char* rom) { return IdentifyImage(rom); });
    Fill(dialog.dir / "cut.smc", GameVersion::Us, dialog.dir.Path());
    dialog.model.OnOK();
    EXPECT_TRUE(dialog.questions.empty());
    EXPECT_EQ(dialog.runs.size(), 1u);
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_EQ(dialog.boxes[0].icon, Icon::Warning);
    EXPECT_EQ(dialog.boxes[0].text.rfind("The image ends inside ", 0), 0u) << dialog.boxes[0].text;
    EXPECT_EQ(dialog.boxes[0].extraButton, "Show files");
    // The last raw item file is still written although the image is cut.
    EXPECT_TRUE(test::FileExists(dialog.dir / "Raw/694.bin"));
}

}  // namespace
