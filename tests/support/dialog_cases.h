// The cases every main dialog goes through: the model alone, the Qt dialog and the native one.
// Each test program drives its dialog through a DialogDriver that works the controls by their
// names in the template; the dialog's pickers, boxes, run, identification and opener are replaced
// by the recorders here. The program gives the driver (MakeDialogDriver) and instantiates the
// suites below with the cases its dialog can take.
#pragma once

#include "app/dialog_model.h"
#include "extract/identify_image.h"
#include "tests/support/rom_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(GameVersion version, std::ostream* out) { *out << GameVersionName(version); }

namespace test {

// What the identification tells of an image: readable with a matching checksum.
ImageIdentity Identity(GameVersion version, bool confident);
// An image the identification could not open.
ImageIdentity Unreadable(int error);

class DialogDriver {
public:
    using Icon = ExtractorDialogModel::Icon;
    enum class Key { Tab, Space, Up, Down, Enter };

    // A message box or question the dialog showed.
    struct Box {
        Icon icon;
        std::string caption;
        std::string text;
        std::string extraButton;
        bool waitCursorShown;
    };
    struct Run {
        std::string rom;
        std::string folder;
        std::int32_t version;
        bool waitCursorShown;
    };

    DialogDriver();
    virtual ~DialogDriver() = default;
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // The controls by their template names ("romEdit", "versionUs", "extract", ...).
    virtual void SetText(const char* edit, const std::string& text) = 0;
    virtual std::string Text(const char* edit) = 0;
    // A mouse click: a button gives its command, a version button checks itself.
    virtual void Click(const char* control) = 0;
    // The version whose button is checked; Unknown when none is.
    virtual GameVersion CheckedVersion() = 0;
    // Drops the files on the dialog as the file manager does.
    virtual void Drop(const std::vector<std::string>& paths) = 0;
    virtual bool WaitCursorShown() = 0;
    // True while the dialog shows.
    virtual bool Shown() = 0;
    virtual ExtractorDialogData& Members() = 0;
    virtual void UpdateData(bool save) = 0;

    // True for a toolkit's dialog; the model alone has no keyboard, no drop of its own and no
    // controls to exchange with.
    virtual bool IsToolkit() const { return true; }
    // The keyboard.
    virtual void Focus(const char* control) = 0;
    // The name of the control with the focus.
    virtual std::string Focused() = 0;
    virtual void Press(Key key) = 0;

    // The name of a version's button.
    static const char* VersionButton(GameVersion version);
    // Types the texts and clicks the version's button as a user would; Unknown clicks none.
    void Fill(const std::string& rom, GameVersion version, const std::string& folder);
    // A good fixture image in the temporary folder.
    std::string GoodImage();
    // Runs the fixture image into a fresh folder and expects "Done".
    void ExpectGoodRun();

    // What the replaced parts were given, and how they answer.
    TempDir dir;
    std::vector<Box> boxes;
    std::vector<Box> questions;
    std::vector<Run> runs;
    std::vector<std::string> identified;
    std::vector<std::string> opened;
    std::vector<std::string> romPickerStarts, folderPickerTitles, folderPickerStarts;
    std::string pickedRom, pickedFolder;  // empty: the picker is cancelled
    std::function<void()> duringPick;
    bool answerYes = false;
    bool pressExtraButton = false;
    int openerError = 0;
    // What the identification tells; unless a case says otherwise, an image tells no version.
    ImageIdentity identity;
    // Runs in place of RunExtraction when set.
    ExtractorDialogModel::Extraction runInstead;

protected:
    // The toolkit's replaced pickers and boxes answer through these.
    std::string PickRom(const std::string& start);
    std::string PickFolder(const std::string& title, const std::string& start);
    bool ShowBox(Icon icon, const std::string& caption, const std::string& text,
                 const std::string& extraButton);
    bool AskQuestion(const std::string& caption, const std::string& text);
    // Puts the recorders in place of the model's run, identification and opener.
    void ReplaceRunAndIdentification(ExtractorDialogModel& model);
};

// Made by each test program: its dialog, shown, with everything replaced.
std::unique_ptr<DialogDriver> MakeDialogDriver();

// A case run with the same steps on every dialog.
struct DialogCase {
    const char* name;
    bool toolkitOnly;
    void (*run)(DialogDriver& dialog);
};
// The cases a dialog takes: every one for a toolkit's dialog, the others for the model alone.
std::vector<DialogCase> DialogCases(bool toolkit);

// "Extract" with an input missing.
struct MissingCase {
    const char* name;
    const char* rom;  // "" none, "image" a good one
    GameVersion version;
    bool folder;
    ImageIdentity identity;
    GameVersion checkedAfter;
    const char* text;                     // the sentence the message starts with
    std::vector<std::string> alsoInText;  // "{rom}" stands for the image's path
};
extern const std::vector<MissingCase> kMissingCases;

// A run that does not give everything.
struct FailureCase {
    const char* name;
    DialogDriver::Icon icon;
    // Fills in the inputs and replaces what must fail; returns the texts the box must hold.
    std::vector<std::string> (*prepare)(DialogDriver& dialog);
};
extern const std::vector<FailureCase> kFailureCases;

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}
// A failing case is named by its name.
inline void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class DialogTestBase {
protected:
    std::unique_ptr<DialogDriver> driver_ = MakeDialogDriver();
    DialogDriver& dialog = *driver_;
};

class DialogCaseTest : public ::testing::TestWithParam<DialogCase>, public DialogTestBase {};
class DialogMissingInputTest : public ::testing::TestWithParam<MissingCase>,
                               public DialogTestBase {};
class DialogFailureTest : public ::testing::TestWithParam<FailureCase>, public DialogTestBase {};

}  // namespace test
