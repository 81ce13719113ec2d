// What every toolkit's main dialog shares: the three inputs, the fixed texts and controls of
// template 101, and the commands themselves (pick, drop, "Extract"): the choice of an image, the
// checks, the run and the outcome in words. A dialog holds a model, draws the controls and forwards
// the user's commands; the model talks back only through ExtractorDialogView, in plain strings.
#pragma once

#include "extract/identify_image.h"
#include "extract/run_extraction.h"

#include <cstdint>
#include <functional>
#include <string>

// The dialog's members, which its controls are exchanged with.
struct ExtractorDialogData {
    // Paths in the local 8-bit encoding, as the file system takes them.
    std::string m_strFolder;
    std::string m_strRomPath;
    // The checked version button, which is RunExtraction's version index: 0 "DM snes JP 1.0",
    // 1 "DM snes US", -1 none.
    int m_nVersion = -1;
};

// What a toolkit does for the model: the exchange of its controls with the members, the pickers,
// the message boxes and the wait cursor. Texts and paths are in the local 8-bit encoding.
class ExtractorDialogView {
public:
    enum class Icon { Information, Warning, Error };

    // Saves the controls into the members (true) or loads the members into the controls (false).
    virtual void UpdateData(bool save) = 0;
    // The image picker, opened on start; the chosen file, or an empty text when cancelled.
    virtual std::string OpenFile(const std::string& start) = 0;
    // The folder picker with its title, opened on start; the chosen folder, or an empty text.
    virtual std::string ChooseFolder(const std::string& title, const std::string& start) = 0;
    // A message with "OK" and, when extraButton is not empty, a button of that text; true when
    // the user pressed that one.
    virtual bool Tell(Icon icon, const std::string& text, const std::string& extraButton) = 0;
    // A Yes/No question, No the default; true for Yes.
    virtual bool Ask(const std::string& text) = 0;
    // The wait cursor, up while a run lasts.
    virtual void ShowBusy(bool busy) = 0;

protected:
    ~ExtractorDialogView() = default;
};

class ExtractorDialogModel {
public:
    using Icon = ExtractorDialogView::Icon;

    static constexpr char kCaption[] = "Quillmere";
    // The image picker's entries, the one it starts with first: the label it shows (which names
    // the pattern too) and the pattern it matches.
    struct FileFilter {
        const char* label;
        const char* pattern;
    };
    static constexpr FileFilter kRomFilters[] = {
        {"DM.SMC (*.smc)", "*.smc"},
        {"Headerless image (*.sfc)", "*.sfc"},
        {"All files (*)", "*"},
    };
    static constexpr char kFolderTitle[] = "Select folder for extraction.";
    static constexpr char kDone[] = "Done";
    // The button of the box after a completed run that shows the output folder.
    static constexpr char kShowFiles[] = "Show files";

    // Template 101, in dialog units.
    static constexpr int kDialogWidth = 158;
    static constexpr int kDialogHeight = 81;

    enum class ControlKind { Label, Edit, Button, Radio, DefaultButton };
    // Styles worth telling; a toolkit maps them to its own.
    enum Style : unsigned {
        kGroup = 1u << 0,          // starts a group
        kTabStop = 1u << 1,        // Tab stops on it
        kBorder = 1u << 2,         // an edit's border
        kAutoHorzScroll = 1u << 3  // an edit scrolls sideways as the text grows
    };
    struct ControlTemplate {
        ControlKind kind;
        int id;            // -1 for the labels
        const char* name;  // a name for the toolkits that find controls by name
        const char* text;
        int x, y, width, height;
        unsigned styles;
    };
    static constexpr int kIdRomEdit = 1000;
    static constexpr int kIdRomBrowse = 1001;
    static constexpr int kIdFolderEdit = 1002;
    static constexpr int kIdFolderBrowse = 1004;
    static constexpr int kIdVersionJp10 = 1005;
    static constexpr int kIdVersionUs = 1006;
    static constexpr int kIdExtract = 1;
    static constexpr int kIdClose = 2;

    // In tab order. The version buttons' order is m_nVersion's.
    static constexpr ControlTemplate kControls[] = {
        {ControlKind::Label, -1, "romLabel", "DM.SMC:", 5, 5, 27, 8, kGroup},
        {ControlKind::Edit, kIdRomEdit, "romEdit", "", 45, 5, 85, 14,
         kBorder | kAutoHorzScroll | kTabStop},
        {ControlKind::Button, kIdRomBrowse, "romBrowse", "...", 133, 5, 18, 14, kTabStop},
        // The version group is one tab stop; the arrow keys move within it.
        {ControlKind::Radio, kIdVersionJp10, "versionJp10", "DM snes JP 1.0", 45, 20, 62, 10,
         kGroup | kTabStop},
        {ControlKind::Radio, kIdVersionUs, "versionUs", "DM snes US", 45, 30, 53, 10, 0},
        {ControlKind::Label, -1, "folderLabel", "New folder:", 5, 40, 34, 8, kGroup},
        {ControlKind::Edit, kIdFolderEdit, "folderEdit", "", 45, 40, 85, 14,
         kBorder | kAutoHorzScroll | kTabStop},
        {ControlKind::Button, kIdFolderBrowse, "folderBrowse", "...", 133, 40, 18, 14, kTabStop},
        {ControlKind::DefaultButton, kIdExtract, "extract", "Extract", 46, 60, 50, 14, kTabStop},
        {ControlKind::Button, kIdClose, "close", "Close", 101, 60, 50, 14, kTabStop},
    };

    // The extraction "Extract" runs; RunExtraction unless replaced.
    using Extraction =
        std::function<std::int32_t(const char* romPath, const char* outputFolder,
                                   std::int32_t versionIndex, ExtractionReport* report)>;
    // What tells an image's version; IdentifyImage unless replaced.
    using Identification = std::function<ImageIdentity(const char* romPath)>;
    // What shows a folder in the file manager: 0, or the system's error number.
    // platform::OpenInFileManager unless replaced.
    using Opener = std::function<int(const char* folder)>;

    // The model works on the dialog's members and talks to the user through its view; both
    // outlive it.
    ExtractorDialogModel(ExtractorDialogData& data, ExtractorDialogView& view);

    void SetExtraction(Extraction run) { run_ = std::move(run); }
    void SetIdentification(Identification identify) { identify_ = std::move(identify); }
    void SetOpener(Opener open) { open_ = std::move(open); }

    // The version buttons' texts.
    static const char* VersionLabel(GameVersion version);

    // The commands, each from the controls as they are to the controls reloaded. An error that
    // escapes a step is told, and the dialog stays usable.
    //
    // "..." of the image: the picked file becomes m_strRomPath, as a dropped one does. With no
    // version checked yet, the version it is identified as gets checked.
    void OnBrowseRom();
    void OnDropFile(const std::string& path);
    // "..." of the folder: opens on the folder text, or the current directory when the text is
    // empty, and stays shut when that names no existing folder.
    void OnBrowseFolder();
    // "Extract": with no version checked, a confident identification of the image checks its
    // version. Whatever is still missing is told in one short message; a checked version that a
    // confident identification contradicts is asked about first. Then the run, and its outcome:
    // "Done" when it gave everything; a warning with one sentence each for items the image's end
    // cut short and a checksum that does not match; otherwise one sentence naming the path and the
    // reason. After a completed run the box offers "Show files", which opens the output folder.
    void OnOK();

    // Where the folder picker opens for the folder text: the text, or currentDirectory when the
    // text is empty. Empty when that names no existing folder.
    std::string FolderPickerStart(const std::string& currentDirectory) const;

private:
    // The version m_nVersion stands for, and back: the one place the index is read or made.
    GameVersion CheckedVersion() const;
    void CheckVersion(GameVersion version);

    void ChooseRom(std::string path);
    // The checks of "Extract"; false when the run is not to happen.
    bool ConfirmExtract();
    void Extract();
    // Runs a command; an error that escapes it is told.
    template <class Command>
    void Guarded(Command command);

    ExtractorDialogData& data_;
    ExtractorDialogView& view_;
    // The identification of m_strRomPath that "Extract" made, for its warnings.
    ImageIdentity identity_;
    Identification identify_;
    Opener open_;
    Extraction run_;
};
