/*
 * Shared dialog test scenarios that run against a DialogDriver, which stands in for the user and
 * for every outside call the dialog makes. The driver's pickers, message boxes and questions
 * record each call into vectors and answer from fields a test sets beforehand: pickedRom,
 * pickedFolder, answerYes, pressExtraButton, identity, openerError and runInstead.
 * ReplaceRunAndIdentification routes the model's identification, folder opening and extraction
 * through the driver, so the recorded runs, identified and opened lists show what the dialog did.
 * DialogCases filters the scenario table by whether the driver is a toolkit driver. The
 * missing-input and failure tables feed parameterized tests that check the single box shown and
 * then prove the dialog still completes a good run.
 */
#include "tests/support/dialog_cases.h"

#include "base/output_folders.h"
#include "base/path_buffer.h"
#include "extract/run_extraction.h"
#include "extract/run_message.h"
#include "platform/file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace test {

using Icon = DialogDriver::Icon;
using Key = DialogDriver::Key;

// Every header and checksum flag is set true, so only the version and the confidence vary between
// cases. A test that needs a checksum mismatch clears checksumOk on the result afterwards, as the
// warning case does.
ImageIdentity Identity(GameVersion version, bool confident) {
    ImageIdentity identity;
    identity.readable = true;
    identity.headerPresent = true;
    identity.headerValid = true;
    identity.checksumComputed = true;
    identity.checksumOk = true;
    identity.version = version;
    identity.confident = confident;
    return identity;
}

// Only openError is set and every other field keeps its default. NoVersionOfAnUnreadableImage
// passes ENOENT and expects that error's strerror text in the box.
ImageIdentity Unreadable(int error) {
    ImageIdentity identity;
    identity.openError = error;
    return identity;
}

// Starts with an unknown, unconfident identity, so no pick, drop or Extract checks a version until
// a test sets identity.
DialogDriver::DialogDriver() : identity(Identity(GameVersion::Unknown, false)) {}

// Any version other than Jp maps to "versionUs". Fill guards against Unknown before clicking, and
// the other callers pass only Jp or Us.
const char* DialogDriver::VersionButton(GameVersion version) {
    return version == GameVersion::Jp ? "versionJp10" : "versionUs";
}

// Unknown clicks nothing, so it leaves whichever button is already checked rather than clearing
// it.
void DialogDriver::Fill(const std::string& rom, GameVersion version, const std::string& folder) {
    SetText("romEdit", rom);
    SetText("folderEdit", folder);
    if (version != GameVersion::Unknown) Click(VersionButton(version));
}

// Each call writes a fresh default image to the same path "dm.smc", so a scenario gets an
// unaltered image however many times it asks.
std::string DialogDriver::GoodImage() {
    const std::string path = dir / "dm.smc";
    RomBuilder().WriteTo(path);
    return path;
}

// The folder is named after the runs recorded so far, for example "out2" after two runs. It is
// never plain "out", which most scenarios fill or break. Jp is clicked only while nothing is
// checked, so an already checked version is kept.
void DialogDriver::ExpectGoodRun() {
    const std::string output = dir / ("out" + std::to_string(runs.size()));
    std::filesystem::create_directory(output);
    Fill(GoodImage(),
         CheckedVersion() == GameVersion::Unknown ? GameVersion::Jp : GameVersion::Unknown, output);
    // Earlier boxes are dropped so that the count of one and the "Done" text refer to this run
    // alone.
    boxes.clear();
    Click("extract");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, Icon::Information);
    EXPECT_EQ(boxes[0].text, "Done");
    EXPECT_TRUE(FileExists(output + "/Raw/694.bin"));
}

// Records where the picker would start, runs the duringPick hook as if the user acted while the
// picker was open, and returns whatever the test put in pickedRom. The cancel case sets nothing
// here and expects the edit unchanged.
std::string DialogDriver::PickRom(const std::string& start) {
    romPickerStarts.push_back(start);
    if (duringPick) duringPick();
    return pickedRom;
}

// Works like PickRom, and also records the title so PickersStartFromTheTexts can check it.
std::string DialogDriver::PickFolder(const std::string& title, const std::string& start) {
    folderPickerTitles.push_back(title);
    folderPickerStarts.push_back(start);
    if (duringPick) duringPick();
    return pickedFolder;
}

// The wait-cursor state is captured at the moment the box appears. The result reports a press of
// the extra button only when the test asks for one and the box offers one, so an error box without
// that button never reports a press.
bool DialogDriver::ShowBox(Icon icon, const std::string& caption, const std::string& text,
                           const std::string& extraButton) {
    boxes.push_back({icon, caption, text, extraButton, WaitCursorShown()});
    return pressExtraButton && !extraButton.empty();
}

// Questions are logged as Warning boxes with no extra button, in their own list, so box counts
// elsewhere are unaffected. The answer comes from answerYes.
bool DialogDriver::AskQuestion(const std::string& caption, const std::string& text) {
    questions.push_back({Icon::Warning, caption, text, {}, WaitCursorShown()});
    return answerYes;
}

// identity and openerError are read when each hook is called, not when it is installed, so tests
// may change them between clicks.
void DialogDriver::ReplaceRunAndIdentification(ExtractorDialogModel& model) {
    model.SetIdentification([this](const char* rom) {
        identified.push_back(rom);
        return identity;
    });
    model.SetOpener([this](const char* folder) {
        opened.push_back(folder);
        return openerError;
    });
    model.SetExtraction([this](const char* rom, const char* folder, std::int32_t version,
                               ExtractionReport* report) {
        // The run is recorded before runInstead is tried, so a replacement that throws still
        // counts as a run.
        runs.push_back({rom, folder, version, WaitCursorShown()});
        if (runInstead) return runInstead(rom, folder, version, report);
        return RunExtraction(rom, folder, version, report);
    });
}

namespace {

// A path below a folder as the run's messages write it.
std::string Below(const std::string& folder, const char* name) {
    // Uses the build's path separator rather than '/', so the expected text matches the run's
    // messages on each platform.
    return folder + PathBuffer::kSeparator + name;
}

// The version group is one tab stop: Tab reaches the checked button, or the first one while none
// is checked, and passes the other by. The arrow keys move within the group, checking as they go,
// and the tab stop moves along.
void TabReachesTheVersionGroupOnceAndArrowsMoveWithinIt(DialogDriver& dialog) {
    // Starts at romEdit and records eight focus positions. Seven Tab presses go round the seven
    // stops, so the last entry checks that focus wraps back to romEdit.
    auto tabOrder = [&] {
        dialog.Focus("romEdit");
        std::vector<std::string> order;
        for (int press = 0; press < 8; ++press) {
            order.push_back(dialog.Focused());
            dialog.Press(Key::Tab);
        }
        return order;
    };
    auto through = [](const char* version) {
        return std::vector<std::string>{"romEdit",      "romBrowse", version, "folderEdit",
                                        "folderBrowse", "extract",   "close", "romEdit"};
    };
    // With nothing checked, the group's single stop is its first button.
    EXPECT_EQ(tabOrder(), through("versionJp10"));

    // From the keyboard alone: Tab to the group, Space checks its first button.
    dialog.Focus("romEdit");
    // Two presses from romEdit pass romBrowse and land on the group.
    dialog.Press(Key::Tab);
    dialog.Press(Key::Tab);
    ASSERT_EQ(dialog.Focused(), "versionJp10");
    dialog.Press(Key::Space);
    EXPECT_EQ(dialog.CheckedVersion(), GameVersion::Jp);
    // Checking from the keyboard changes only the control. The member keeps its value until the
    // controls are saved.
    EXPECT_EQ(dialog.Members().m_nVersion, -1);  // the members follow at the next exchange

    // Down both moves focus and checks the button it reaches, and the group's tab stop follows it.
    dialog.Press(Key::Down);
    EXPECT_EQ(dialog.Focused(), "versionUs");
    EXPECT_EQ(dialog.CheckedVersion(), GameVersion::Us);
    EXPECT_EQ(tabOrder(), through("versionUs"));
    dialog.Focus("versionUs");
    dialog.Press(Key::Up);
    EXPECT_EQ(dialog.Focused(), "versionJp10");
    EXPECT_EQ(dialog.CheckedVersion(), GameVersion::Jp);

    // A version loaded from the members takes the tab stop as well, and none gives it back to
    // the first button.
    dialog.Members().m_nVersion = VersionIndex(GameVersion::Us);
    dialog.UpdateData(false);
    EXPECT_EQ(tabOrder(), through("versionUs"));
    dialog.Members().m_nVersion = -1;
    dialog.UpdateData(false);
    EXPECT_EQ(tabOrder(), through("versionJp10"));
}

// A pick or a drop of an image checks the version it is identified as, while none is checked; an
// identification that its archive does not confirm checks nothing, and a checked version stays.
void ChosenImageChecksItsIdentifiedVersion(DialogDriver& dialog) {
    struct Case {
        const char* name;
        GameVersion before;
        ImageIdentity identity;
        GameVersion after;
    };
    const Case cases[] = {
        {"Jp", GameVersion::Unknown, Identity(GameVersion::Jp, true), GameVersion::Jp},
        {"Us", GameVersion::Unknown, Identity(GameVersion::Us, true), GameVersion::Us},
        {"Unconfirmed", GameVersion::Unknown, Identity(GameVersion::Us, false),
         GameVersion::Unknown},
        {"Unknown", GameVersion::Unknown, Identity(GameVersion::Unknown, false),
         GameVersion::Unknown},
        {"AlreadyChecked", GameVersion::Jp, Identity(GameVersion::Us, true), GameVersion::Jp},
    };
    // One image serves every case, both by the picker and by dropping.
    const std::string rom = dialog.GoodImage();
    for (const bool drop : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (drop ? " dropped" : " picked"));
            // Each case starts from its own checked version, loaded from the members, and a typed
            // path, so replacing the text is visible.
            dialog.Members().m_nVersion = VersionIndex(c.before);
            dialog.UpdateData(false);
            dialog.SetText("romEdit", "typed.smc");
            // Set before the action, because the identification hook reads identity when the
            // dialog calls it.
            dialog.identity = c.identity;
            if (drop) {
                dialog.Drop({rom});
            } else {
                dialog.pickedRom = rom;
                dialog.Click("romBrowse");
            }
            EXPECT_EQ(dialog.Text("romEdit"), rom);
            EXPECT_EQ(dialog.CheckedVersion(), c.after);
            // Unlike a keyboard check, a pick or drop updates the members too.
            EXPECT_EQ(dialog.Members().m_nVersion, VersionIndex(c.after));
        }
    }
    // Choosing an image never starts an extraction or shows a box.
    EXPECT_TRUE(dialog.runs.empty());
    EXPECT_TRUE(dialog.boxes.empty());
}

// A drop takes one file that is not a folder; several files or a folder change nothing.
void DropTakesOneFile(DialogDriver& dialog) {
    const std::string rom = dialog.GoodImage();
    dialog.identity = Identity(GameVersion::Us, true);
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        bool taken;
    };
    // The accepted file comes last, so each rejected drop is checked against the untouched
    // "typed.smc".
    const Case cases[] = {
        {"Folder", {dialog.dir.Path()}, false},
        {"TwoFiles", {rom, rom}, false},
        {"File", {rom}, true},
    };
    dialog.SetText("romEdit", "typed.smc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.Drop(c.paths);
        EXPECT_EQ(dialog.Text("romEdit"), c.taken ? rom : "typed.smc");
        EXPECT_EQ(dialog.CheckedVersion(), c.taken ? GameVersion::Us : GameVersion::Unknown);
    }
    // Only the dropped image was looked at.
    EXPECT_EQ(dialog.identified, std::vector<std::string>{rom});
    EXPECT_TRUE(dialog.boxes.empty());
}

// The whole way a user goes: both "..." with the pickers answering, a version, "Extract".
void PickedInputsRunAndSayDone(DialogDriver& dialog, GameVersion version) {
    // The image is picked before the version is clicked, and the default unknown identity checks
    // nothing, so the version comes only from the click.
    const std::string rom = dialog.GoodImage();
    const std::string output = dialog.dir / "out";
    std::filesystem::create_directory(output);
    dialog.pickedRom = rom;
    dialog.pickedFolder = output;
    dialog.Click("romBrowse");
    dialog.Click(DialogDriver::VersionButton(version));
    dialog.Click("folderBrowse");
    EXPECT_EQ(dialog.Text("romEdit"), rom);
    EXPECT_EQ(dialog.Text("folderEdit"), output);
    dialog.Click("extract");

    ASSERT_EQ(dialog.runs.size(), 1u);
    EXPECT_EQ(dialog.runs[0].rom, rom);
    EXPECT_EQ(dialog.runs[0].folder, output);
    EXPECT_EQ(dialog.runs[0].version, VersionIndex(version));
    EXPECT_TRUE(dialog.runs[0].waitCursorShown);
    // Items 000 to 694 must all exist and 695 must not, which pins the built image at exactly 695
    // raw items.
    for (unsigned item = 0; item < 695; ++item) {
        char name[16];
        std::snprintf(name, sizeof name, "/Raw/%03u.bin", item);
        ASSERT_TRUE(FileExists(output + name)) << name;
    }
    EXPECT_FALSE(FileExists(output + "/Raw/695.bin"));

    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_EQ(dialog.boxes[0].icon, Icon::Information);
    EXPECT_EQ(dialog.boxes[0].caption, "Quillmere");
    EXPECT_EQ(dialog.boxes[0].text, "Done");
    EXPECT_EQ(dialog.boxes[0].extraButton, "Show files");
    // The cursor is back to normal before the box appears, while the run recorded above had it
    // shown.
    EXPECT_FALSE(dialog.boxes[0].waitCursorShown);
    EXPECT_FALSE(dialog.WaitCursorShown());

    // The dialog stays open showing what it showed, and a second run goes into the same folder.
    EXPECT_TRUE(dialog.Shown());
    EXPECT_EQ(dialog.Text("romEdit"), rom);
    EXPECT_EQ(dialog.Text("folderEdit"), output);
    // Three bytes are planted in item 000 and the second run must leave it empty. Item 000 of the
    // built image is empty, so an empty file proves it was rewritten rather than kept.
    WriteFile(output + "/Raw/000.bin", {1, 2, 3});
    dialog.Click("extract");
    EXPECT_EQ(dialog.runs.size(), 2u);
    EXPECT_TRUE(ReadFile(output + "/Raw/000.bin").empty());
    EXPECT_EQ(dialog.boxes.size(), 2u);
}

// Enter in either edit acts like the Extract button, and the dialog stays open afterwards.
void EnterInAnEditRunsTheExtraction(DialogDriver& dialog, const char* edit) {
    const std::string output = dialog.dir / "out";
    std::filesystem::create_directory(output);
    dialog.Fill(dialog.GoodImage(), GameVersion::Us, output);
    dialog.Focus(edit);
    dialog.Press(Key::Enter);
    EXPECT_EQ(dialog.runs.size(), 1u);
    EXPECT_TRUE(FileExists(output + "/Raw/000.bin"));
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_EQ(dialog.boxes[0].text, "Done");
    EXPECT_TRUE(dialog.Shown());
}

void CancelledPickersChangeNothing(DialogDriver& dialog) {
    dialog.Fill("typed.smc", GameVersion::Us, dialog.dir.Path());
    dialog.Click("romBrowse");
    dialog.Click("folderBrowse");
    // Each picker was shown exactly once. Its empty answer then leaves the texts and the checked
    // version alone, and shows no box.
    EXPECT_EQ(dialog.romPickerStarts.size(), 1u);
    EXPECT_EQ(dialog.folderPickerStarts.size(), 1u);
    EXPECT_EQ(dialog.Text("romEdit"), "typed.smc");
    EXPECT_EQ(dialog.Text("folderEdit"), dialog.dir.Path());
    EXPECT_EQ(dialog.CheckedVersion(), GameVersion::Us);
    EXPECT_TRUE(dialog.boxes.empty());
}

void PickersStartFromTheTexts(DialogDriver& dialog) {
    dialog.Fill("/some/where/dm.smc", GameVersion::Unknown, dialog.dir.Path());
    dialog.Click("romBrowse");
    dialog.Click("folderBrowse");
    ASSERT_EQ(dialog.romPickerStarts.size(), 1u);
    // The image picker receives the whole typed path, file name included, not only its folder.
    EXPECT_EQ(dialog.romPickerStarts[0], "/some/where/dm.smc");
    ASSERT_EQ(dialog.folderPickerStarts.size(), 1u);
    EXPECT_EQ(dialog.folderPickerStarts[0], dialog.dir.Path());
    EXPECT_EQ(dialog.folderPickerTitles[0], "Select folder for extraction.");
}

// An empty text opens the picker at the working directory. A missing folder, one below a missing
// folder, or a plain file keeps the picker shut. The text is never altered.
void FolderPickerOpensOnlyOnAnExistingFolder(DialogDriver& dialog) {
    WriteFile(dialog.dir / "file", {1});
    struct Case {
        std::string text;
        std::string start;  // empty: the picker stays shut
    };
    const Case cases[] = {
        {"", std::filesystem::current_path().string()},
        {dialog.dir.Path(), dialog.dir.Path()},
        {dialog.dir / "missing", ""},
        {dialog.dir / "missing/deeper", ""},
        {dialog.dir / "file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case so that an empty list proves the picker stayed shut this time.
        dialog.folderPickerStarts.clear();
        dialog.SetText("folderEdit", c.text);
        dialog.Click("folderBrowse");
        if (c.start.empty()) {
            EXPECT_TRUE(dialog.folderPickerStarts.empty());
        } else {
            ASSERT_EQ(dialog.folderPickerStarts.size(), 1u);
            EXPECT_EQ(dialog.folderPickerStarts[0], c.start);
        }
        EXPECT_EQ(dialog.Text("folderEdit"), c.text);
    }
}

// A pick reloads every control from the members, which hold what the controls showed when the
// button was pressed: whatever changed while the picker was open is undone.
void PickReloadsTheControlsFromTheMembers(DialogDriver& dialog) {
    struct Case {
        const char* button;
        const char* pickedEdit;
        const char* otherEdit;
    };
    const Case cases[] = {{"romBrowse", "romEdit", "folderEdit"},
                          {"folderBrowse", "folderEdit", "romEdit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        dialog.Fill("typed.smc", GameVersion::Us, dialog.dir.Path());
        const std::string otherBefore = dialog.Text(c.otherEdit);
        dialog.pickedRom = dialog.dir / "picked.smc";
        dialog.pickedFolder = dialog.dir / "picked";
        // The hook captures the loop's case by reference, so it is cleared right after the click.
        // Otherwise a later pick would call it after that case has gone.
        dialog.duringPick = [&] {
            dialog.SetText(c.otherEdit, "changed meanwhile");
            dialog.Click("versionJp10");
        };
        dialog.Click(c.button);
        dialog.duringPick = nullptr;

        const bool rom = std::string(c.pickedEdit) == "romEdit";
        const std::string& picked = rom ? dialog.pickedRom : dialog.pickedFolder;
        EXPECT_EQ(dialog.Text(c.pickedEdit), picked);
        EXPECT_EQ(dialog.Text(c.otherEdit), otherBefore);
        // The Jp click made during the pick is undone: the members still held Us, and the reload
        // puts it back.
        EXPECT_EQ(dialog.CheckedVersion(), GameVersion::Us);
        EXPECT_EQ(dialog.Members().m_nVersion, VersionIndex(GameVersion::Us));
        EXPECT_EQ(rom ? dialog.Members().m_strRomPath : dialog.Members().m_strFolder, picked);
    }
}

void DataExchangeLoadsAndSavesTheMembers(DialogDriver& dialog) {
    ExtractorDialogData& members = dialog.Members();
    for (const GameVersion version : {GameVersion::Jp, GameVersion::Us, GameVersion::Unknown}) {
        SCOPED_TRACE(GameVersionName(version));
        members.m_strRomPath = "rom.smc";
        members.m_strFolder = "out";
        members.m_nVersion = VersionIndex(version);
        dialog.UpdateData(false);
        EXPECT_EQ(dialog.Text("romEdit"), "rom.smc");
        EXPECT_EQ(dialog.Text("folderEdit"), "out");
        EXPECT_EQ(dialog.CheckedVersion(), version);
        members.m_strRomPath.clear();
        members.m_strFolder.clear();
        // Every member is cleared or given a value the controls do not show, so saving must write
        // each one back.
        members.m_nVersion = 7;
        dialog.UpdateData(true);
        EXPECT_EQ(members.m_strRomPath, "rom.smc");
        EXPECT_EQ(members.m_strFolder, "out");
        EXPECT_EQ(members.m_nVersion, VersionIndex(version));
    }
    // The buttons stay exclusive after being cleared.
    dialog.Click("versionJp10");
    dialog.Click("versionUs");
    EXPECT_EQ(dialog.CheckedVersion(), GameVersion::Us);
    dialog.UpdateData(true);
    EXPECT_EQ(members.m_nVersion, VersionIndex(GameVersion::Us));
}

// With a typed path and no version checked, "Extract" (or Enter) checks the version a confident
// identification gives and runs it.
void ExtractWithNoVersionCheckedUsesAConfidentIdentification(DialogDriver& dialog) {
    const std::string rom = dialog.GoodImage();
    struct Way {
        const char* name;
        GameVersion version;
        bool enter;
    };
    const Way ways[] = {{"ExtractUs", GameVersion::Us, false}, {"EnterJp", GameVersion::Jp, true}};
    for (const Way& way : ways) {
        // The Enter path runs only on the toolkit driver; the other driver tries only the button.
        if (way.enter && !dialog.IsToolkit()) continue;
        SCOPED_TRACE(way.name);
        dialog.runs.clear();
        dialog.boxes.clear();
        // Nothing is checked, so the version can come only from the confident identification set
        // next.
        dialog.Members().m_nVersion = -1;
        dialog.UpdateData(false);
        dialog.identity = Identity(way.version, true);
        const std::string output = dialog.dir / way.name;
        std::filesystem::create_directory(output);
        dialog.Fill(rom, GameVersion::Unknown, output);
        if (way.enter) {
            dialog.Focus("folderEdit");
            dialog.Press(Key::Enter);
        } else {
            dialog.Click("extract");
        }
        EXPECT_EQ(dialog.CheckedVersion(), way.version);
        ASSERT_EQ(dialog.runs.size(), 1u);
        EXPECT_EQ(dialog.runs[0].version, VersionIndex(way.version));
        ASSERT_EQ(dialog.boxes.size(), 1u);
        EXPECT_EQ(dialog.boxes[0].text, "Done");
        EXPECT_TRUE(FileExists(output + "/Raw/694.bin"));
    }
    // A confident identification with nothing checked is used without asking.
    EXPECT_TRUE(dialog.questions.empty());
}

// A checked version that a confident identification contradicts is asked about first: Yes runs
// it as checked, No changes nothing. An agreeing or unconfirmed identification asks nothing.
void CheckedVersionAgainstTheIdentificationIsAskedAbout(DialogDriver& dialog) {
    struct Case {
        const char* name;
        ImageIdentity identity;
        bool asked;
        bool answerYes;
        bool runs;
    };
    const Case cases[] = {
        {"MismatchYes", Identity(GameVersion::Us, true), true, true, true},
        {"MismatchNo", Identity(GameVersion::Us, true), true, false, false},
        {"Agrees", Identity(GameVersion::Jp, true), false, false, true},
        {"Unconfirmed", Identity(GameVersion::Us, false), false, false, true},
    };
    const std::string rom = dialog.GoodImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.runs.clear();
        dialog.boxes.clear();
        dialog.questions.clear();
        dialog.identity = c.identity;
        dialog.answerYes = c.answerYes;
        const std::string output = dialog.dir / c.name;
        std::filesystem::create_directory(output);
        // Jp is checked in every case, so only the confident Us identities disagree with it.
        dialog.Fill(rom, GameVersion::Jp, output);
        dialog.Click("extract");

        ASSERT_EQ(dialog.questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const std::string& question = dialog.questions[0].text;
            EXPECT_EQ(dialog.questions[0].caption, "Quillmere");
            EXPECT_NE(question.find(rom), std::string::npos) << question;
            EXPECT_NE(question.find("looks like DM snes US, but DM snes JP 1.0 is checked"),
                      std::string::npos)
                << question;
            EXPECT_EQ(question.back(), '?') << question;
            EXPECT_FALSE(dialog.questions[0].waitCursorShown);
        }
        EXPECT_EQ(dialog.CheckedVersion(), GameVersion::Jp);
        ASSERT_EQ(dialog.runs.size(), c.runs ? 1u : 0u);
        if (c.runs) {
            EXPECT_EQ(dialog.runs[0].version, VersionIndex(GameVersion::Jp));
            ASSERT_EQ(dialog.boxes.size(), 1u);
            EXPECT_EQ(dialog.boxes[0].text, "Done");
        } else {
            EXPECT_TRUE(dialog.boxes.empty());
            // Answering No leaves even the Raw folder uncreated, so the question comes before any
            // output.
            EXPECT_FALSE(FileExists(output + "/Raw"));
        }
    }
}

// Items the image's end cut short and a checksum that does not match give a warning box in place
// of "Done", one sentence for each; the files are there, so it still offers to show them.
void CutShortItemsAndABadChecksumGiveAWarningInsteadOfDone(DialogDriver& dialog) {
    ExtractionReport filled;
    // The lambda copies filled by reference, so resetting filled for each case changes what the
    // next Extract reports.
    dialog.runInstead = [&filled](const char*, const char*, std::int32_t,
                                  ExtractionReport* report) {
        *report = filled;
        return kRunCompleted;
    };
    struct Case {
        const char* name;
        bool cut;
        bool badChecksum;
    };
    const Case cases[] = {{"Cut", true, false}, {"BadChecksum", false, true}, {"Both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.boxes.clear();
        filled = ExtractionReport{};
        if (c.cut) {
            // Marks two raw items as cut short, which should produce one sentence however many
            // items are listed.
            filled.Stage(OutputFolder::Raw).cutShort.Add(690);
            filled.Stage(OutputFolder::Raw).cutShort.Add(694);
        }
        dialog.identity = Identity(GameVersion::Unknown, false);
        if (c.badChecksum) {
            dialog.identity.checksumOk = false;
            dialog.identity.storedChecksum = 0x1234;
            dialog.identity.computedChecksum = 0xABCD;
        }
        dialog.Fill(dialog.GoodImage(), GameVersion::Us, dialog.dir.Path());
        dialog.Click("extract");

        // The expected text is built from RunWarnings on the same report and identity, each made a
        // sentence and joined by newlines.
        const std::vector<std::string> warnings = RunWarnings(filled, dialog.identity);
        ASSERT_EQ(warnings.size(), (c.cut ? 1u : 0u) + (c.badChecksum ? 1u : 0u));
        ASSERT_EQ(dialog.boxes.size(), 1u);
        EXPECT_EQ(dialog.boxes[0].icon, Icon::Warning);
        EXPECT_EQ(dialog.boxes[0].extraButton, "Show files");
        std::string expected;
        for (const std::string& warning : warnings)
            expected += (expected.empty() ? "" : "\n") + AsSentence(warning);
        EXPECT_EQ(dialog.boxes[0].text, expected);
    }
    // Put back so later scenarios run the real extraction.
    dialog.runInstead = nullptr;
}

// "Show files" on the box after a completed run hands the run's folder to the file manager; an
// opener that fails is told. A run that failed offers no such button.
void ShowFilesOpensTheOutputFolder(DialogDriver& dialog) {
    const std::string output = dialog.dir / "out";
    std::filesystem::create_directory(output);
    dialog.Fill(dialog.GoodImage(), GameVersion::Jp, output);

    // pressExtraButton is still unset here, so the box is dismissed and nothing is opened.
    dialog.Click("extract");  // OK pressed
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_EQ(dialog.boxes[0].text, "Done");
    EXPECT_EQ(dialog.boxes[0].extraButton, "Show files");
    EXPECT_TRUE(dialog.opened.empty());

    dialog.pressExtraButton = true;
    dialog.Click("extract");
    EXPECT_EQ(dialog.opened, std::vector<std::string>{output});
    EXPECT_EQ(dialog.boxes.size(), 2u);

    // With the opener failing, each Extract now shows two boxes, the Done box and an Error box
    // naming the folder, which is why the count jumps from 2 to 4.
    dialog.openerError = ENOENT;
    dialog.Click("extract");
    ASSERT_EQ(dialog.boxes.size(), 4u);
    EXPECT_EQ(dialog.boxes[3].icon, Icon::Error);
    EXPECT_NE(dialog.boxes[3].text.find(output), std::string::npos) << dialog.boxes[3].text;
    EXPECT_TRUE(dialog.boxes[3].extraButton.empty());

    dialog.boxes.clear();
    dialog.opened.clear();
    // pressExtraButton is still set, but a failed run's box has no extra button, so ShowBox
    // reports no press and nothing is opened.
    dialog.SetText("romEdit", dialog.dir / "missing.smc");
    dialog.Click("extract");
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_EQ(dialog.boxes[0].icon, Icon::Error);
    EXPECT_TRUE(dialog.boxes[0].extraButton.empty());
    EXPECT_TRUE(dialog.opened.empty());
}

void OutputThatCouldNotBeMadeGivesAWarningInsteadOfDone(DialogDriver& dialog) {
    const std::string output = dialog.dir / "out";
    // Folders where two raw item files should go: those files cannot be created.
    std::filesystem::create_directories(output + "/Raw/005.bin");
    std::filesystem::create_directories(output + "/Raw/006.bin");
    // A plain file where the creature folder should go: that stage cannot run.
    WriteFile(output + "/Creatures", {1});
    dialog.Fill(dialog.GoodImage(), GameVersion::Jp, output);
    dialog.Click("extract");
    ASSERT_EQ(dialog.boxes.size(), 1u);
    const std::string& text = dialog.boxes[0].text;
    EXPECT_EQ(dialog.boxes[0].icon, Icon::Warning);
    EXPECT_EQ(dialog.boxes[0].caption, "Quillmere");
    EXPECT_NE(text.find("files that could not be written: Raw 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Creatures: cannot create folder '" + Below(output, "Creatures") + "'"),
              std::string::npos)
        << text;
    // The text must not mention the Snd folder: only the stages that failed are reported.
    EXPECT_EQ(text.find(Below(output, "Snd")), std::string::npos) << text;
    EXPECT_EQ(text.find("Done"), std::string::npos) << text;
    // The run went on past both.
    EXPECT_TRUE(FileExists(output + "/Raw/694.bin"));
    EXPECT_TRUE(FileExists(output + "/Snd"));
}

// The inputs of a run into a fresh folder "out".
std::string FillWithOutput(DialogDriver& dialog, const std::string& rom, GameVersion version) {
    const std::string output = dialog.dir / "out";
    std::filesystem::create_directory(output);
    dialog.Fill(rom, version, output);
    return output;
}

}  // namespace

std::vector<DialogCase> DialogCases(bool toolkit) {
    const DialogCase all[] = {
        {"TabReachesTheVersionGroupOnceAndArrowsMoveWithinIt", true,
         TabReachesTheVersionGroupOnceAndArrowsMoveWithinIt},
        {"ChosenImageChecksItsIdentifiedVersion", false, ChosenImageChecksItsIdentifiedVersion},
        {"DropTakesOneFile", true, DropTakesOneFile},
        {"PickedInputsRunAndSayDoneJp10", false,
         [](DialogDriver& dialog) { PickedInputsRunAndSayDone(dialog, GameVersion::Jp); }},
        {"PickedInputsRunAndSayDoneUs", false,
         [](DialogDriver& dialog) { PickedInputsRunAndSayDone(dialog, GameVersion::Us); }},
        {"EnterInTheImageEditRunsTheExtraction", true,
         [](DialogDriver& dialog) { EnterInAnEditRunsTheExtraction(dialog, "romEdit"); }},
        {"EnterInTheFolderEditRunsTheExtraction", true,
         [](DialogDriver& dialog) { EnterInAnEditRunsTheExtraction(dialog, "folderEdit"); }},
        {"CancelledPickersChangeNothing", false, CancelledPickersChangeNothing},
        {"PickersStartFromTheTexts", false, PickersStartFromTheTexts},
        {"FolderPickerOpensOnlyOnAnExistingFolder", false, FolderPickerOpensOnlyOnAnExistingFolder},
        {"PickReloadsTheControlsFromTheMembers", false, PickReloadsTheControlsFromTheMembers},
        {"DataExchangeLoadsAndSavesTheMembers", true, DataExchangeLoadsAndSavesTheMembers},
        {"ExtractWithNoVersionCheckedUsesAConfidentIdentification", false,
         ExtractWithNoVersionCheckedUsesAConfidentIdentification},
        {"CheckedVersionAgainstTheIdentificationIsAskedAbout", false,
         CheckedVersionAgainstTheIdentificationIsAskedAbout},
        {"CutShortItemsAndABadChecksumGiveAWarningInsteadOfDone", false,
         CutShortItemsAndABadChecksumGiveAWarningInsteadOfDone},
        {"ShowFilesOpensTheOutputFolder", false, ShowFilesOpensTheOutputFolder},
        {"OutputThatCouldNotBeMadeGivesAWarningInsteadOfDone", false,
         OutputThatCouldNotBeMadeGivesAWarningInsteadOfDone},
    };
    std::vector<DialogCase> cases;
    // The second field marks toolkit-only scenarios. The other driver gets every case not marked
    // that way.
    for (const DialogCase& c : all)
        if (toolkit || !c.toolkitOnly) cases.push_back(c);
    return cases;
}

TEST_P(DialogCaseTest, Runs) { GetParam().run(dialog); }

// Each row gives the rom text, where "image" means a good built image, then the version to check,
// whether to fill the folder, the identity, the version checked afterwards, the box's opening
// text, and further fragments in which "{rom}" stands for the path.
const std::vector<MissingCase> kMissingCases = {
    {"Fresh",
     "",
     GameVersion::Unknown,
     false,
     Identity(GameVersion::Unknown, false),
     GameVersion::Unknown,
     "Extract needs the image file, the game version and the output folder.",
     {}},
    {"NoImage",
     "",
     GameVersion::Us,
     true,
     Identity(GameVersion::Unknown, false),
     GameVersion::Us,
     "Extract needs the image file.",
     {}},
    {"NoFolder",
     "image",
     GameVersion::Jp,
     false,
     Identity(GameVersion::Us, true),
     GameVersion::Jp,
     "Extract needs the output folder.",
     {}},
    {"NoVersionOfAnUnknownImage",
     "image",
     GameVersion::Unknown,
     true,
     Identity(GameVersion::Unknown, false),
     GameVersion::Unknown,
     "Extract needs the game version.",
     {"{rom}", "could not be told"}},
    {"NoVersionOfAnUnconfirmedImage",
     "image",
     GameVersion::Unknown,
     true,
     Identity(GameVersion::Us, false),
     GameVersion::Unknown,
     "Extract needs the game version.",
     {"{rom}", "DM snes US", "not confirm"}},
    {"NoVersionOfAnUnreadableImage",
     "typed.smc",
     GameVersion::Unknown,
     true,
     Unreadable(ENOENT),
     GameVersion::Unknown,
     "Extract needs the game version.",
     {"{rom}", std::strerror(ENOENT)}},
    // The identified version is checked even while the folder is still missing.
    {"NoFolderNoVersionOfAKnownImage",
     "image",
     GameVersion::Unknown,
     false,
     Identity(GameVersion::Jp, true),
     GameVersion::Jp,
     "Extract needs the output folder.",
     {}},
};

TEST_P(DialogMissingInputTest, ExtractSaysWhatIsMissingAndRunsNothing) {
    const MissingCase& c = GetParam();
    dialog.identity = c.identity;
    const std::string output = dialog.dir / "out";
    std::filesystem::create_directory(output);
    // The literal "image" is swapped for a real file. Other texts, including empty, are typed as
    // they stand.
    const std::string rom = std::string(c.rom) == "image" ? dialog.GoodImage() : c.rom;
    dialog.Fill(rom, c.version, c.folder ? output : "");
    dialog.Click("extract");

    EXPECT_TRUE(dialog.runs.empty());
    EXPECT_TRUE(dialog.questions.empty());
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_EQ(dialog.boxes[0].icon, Icon::Warning);
    EXPECT_EQ(dialog.boxes[0].caption, "Quillmere");
    EXPECT_TRUE(dialog.boxes[0].extraButton.empty());
    EXPECT_FALSE(dialog.boxes[0].waitCursorShown);
    const std::string& text = dialog.boxes[0].text;
    // rfind from position 0 succeeds only at the start, so this checks c.text is the box's prefix.
    EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
    for (std::string part : c.alsoInText) {
        // Only the first "{rom}" in a fragment is replaced; each fragment holds at most one.
        if (const std::size_t at = part.find("{rom}"); at != std::string::npos)
            part.replace(at, 5, rom);
        EXPECT_NE(text.find(part), std::string::npos) << text << " lacks " << part;
    }
    EXPECT_EQ(dialog.CheckedVersion(), c.checkedAfter);
    // No stage ran: even the Raw folder is absent.
    EXPECT_FALSE(FileExists(output + "/Raw"));
    EXPECT_FALSE(dialog.WaitCursorShown());
    EXPECT_TRUE(dialog.Shown());
}

// Each prepare fills the inputs, or breaks the image, folder or extraction, and returns fragments
// that the one box must contain.
const std::vector<FailureCase> kFailureCases = {
    {"MissingImage", Icon::Error,
     [](DialogDriver& dialog) -> std::vector<std::string> {
         const std::string rom = dialog.dir / "missing.smc";
         FillWithOutput(dialog, rom, GameVersion::Jp);
         return {rom, std::strerror(ENOENT)};
     }},
    {"ImageIsAFolder", Icon::Error,
     [](DialogDriver& dialog) -> std::vector<std::string> {
         FillWithOutput(dialog, dialog.dir.Path(), GameVersion::Jp);
         return {dialog.dir.Path(), std::strerror(EISDIR)};
     }},
    {"ImageCutInsideTypeTable", Icon::Error,
     [](DialogDriver& dialog) -> std::vector<std::string> {
         const std::string rom = dialog.dir / "cut.smc";
         // Cutting the image 100 bytes into the type table makes the run fail while reading that
         // table.
         RomBuilder().Truncate(kTypeTable + 100).WriteTo(rom);
         FillWithOutput(dialog, rom, GameVersion::Jp);
         return {rom, "item type table"};
     }},
    {"FolderWithoutParent", Icon::Error,
     [](DialogDriver& dialog) -> std::vector<std::string> {
         const std::string output = dialog.dir / "no/such";
         dialog.Fill(dialog.GoodImage(), GameVersion::Jp, output);
         // The parent "no" does not exist, so creating the Raw folder below it fails with ENOENT.
         return {Below(output, "Raw"), std::strerror(ENOENT)};
     }},
    {"FolderTooLong", Icon::Error,
     [](DialogDriver& dialog) -> std::vector<std::string> {
         // A 250-character folder name should be refused as too long, naming the folder.
         const std::string output = dialog.dir / std::string(250, 'x');
         dialog.Fill(dialog.GoodImage(), GameVersion::Jp, output);
         return {output, "too long"};
     }},
    {"FileErrorDuringTheRun", Icon::Error,
     [](DialogDriver& dialog) -> std::vector<std::string> {
         dialog.runInstead = [](const char* rom, const char*, std::int32_t,
                                ExtractionReport*) -> std::int32_t {
             // Thrown from inside the run, so the box must name the path and the EIO reason.
             throw platform::FileError("read", rom, EIO);
         };
         const std::string rom = dialog.GoodImage();
         FillWithOutput(dialog, rom, GameVersion::Us);
         return {rom, std::strerror(EIO)};
     }},
    {"UnexpectedError", Icon::Error,
     [](DialogDriver& dialog) -> std::vector<std::string> {
         dialog.runInstead = [](const char*, const char*, std::int32_t,
                                ExtractionReport*) -> std::int32_t {
             throw std::runtime_error("out of room");
         };
         FillWithOutput(dialog, dialog.GoodImage(), GameVersion::Us);
         // The exception's message is expected back as a sentence: capitalized and ending in a
         // period.
         return {"Out of room."};
     }},
    {"FilesNotWritten", Icon::Warning,
     [](DialogDriver& dialog) -> std::vector<std::string> {
         // A folder where a raw item file should go: that file cannot be created.
         std::filesystem::create_directories(dialog.dir / "out/Raw/005.bin");
         // Only 005.bin is blocked, so the warning counts "Raw 1".
         FillWithOutput(dialog, dialog.GoodImage(), GameVersion::Jp);
         return {"Raw 1"};
     }},
};

TEST_P(DialogFailureTest, BoxNamesThePathAndReasonAndTheDialogStaysUsable) {
    const std::vector<std::string> texts = GetParam().prepare(dialog);
    dialog.Click("extract");
    ASSERT_EQ(dialog.boxes.size(), 1u);
    const DialogDriver::Box box = dialog.boxes[0];
    EXPECT_EQ(box.icon, GetParam().icon);
    EXPECT_EQ(box.caption, "Quillmere");
    for (const std::string& text : texts)
        EXPECT_NE(box.text.find(text), std::string::npos) << box.text << " lacks " << text;
    EXPECT_FALSE(box.waitCursorShown);
    EXPECT_FALSE(dialog.WaitCursorShown());
    EXPECT_TRUE(dialog.Shown());

    // Two rows replace the run with one that throws. Clearing it first lets ExpectGoodRun use the
    // real extraction.
    dialog.runInstead = nullptr;
    dialog.ExpectGoodRun();
}

}  // namespace test
