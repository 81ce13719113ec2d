// What every toolkit's main dialog shares: the three inputs, the fixed texts and controls of
// template 101, the choice of an image, the checks of "Extract", the run and the outcome in words.
// A dialog built on it only draws the controls and forwards the user's commands.
#pragma once

#include "extract/identify_image.h"
#include "extract/run_extraction.h"

#include <cstdint>
#include <functional>
#include <string>

class ExtractorDialogModel {
public:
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

    // In tab order.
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

    enum class Icon { Information, Warning, Error };
    // What a message box shows.
    struct Outcome {
        Icon icon = Icon::Information;
        std::string text;
        // The run completed and wrote into its folder: the box offers kShowFiles.
        bool showFiles = false;
    };

    // What "Extract" does next.
    enum class Step {
        Tell,  // an input is missing: show the text (a warning) and stop
        Ask,   // the checked version contradicts the image: run only when the text's question is
               // answered Yes
        Run    // run (Extract)
    };
    struct ExtractCheck {
        Step step = Step::Run;
        std::string text;
    };

    void SetExtraction(Extraction run) { run_ = std::move(run); }
    void SetIdentification(Identification identify) { identify_ = std::move(identify); }
    void SetOpener(Opener open) { open_ = std::move(open); }

    // The version buttons' texts: 0 "DM snes JP 1.0", 1 "DM snes US".
    static const char* VersionLabel(int versionIndex);

    // An image picked or dropped becomes m_strRomPath. With no version checked yet, the version
    // it is identified as gets checked; the dialog then reloads its controls.
    void ChooseRom(std::string path);

    // True when "Extract" has what a run needs: both paths and a version.
    bool CanExtract() const;
    // The checks of "Extract", with the members as the controls hold them. With no version
    // checked, a confident identification of the image checks its version (m_nVersion changes,
    // and the dialog reloads its controls so the user sees it). Whatever is still missing is told
    // in one short message; a checked version that a confident identification contradicts is
    // asked about first.
    ExtractCheck CheckExtract();
    // Runs the extraction with the three members. "Done" when it gave everything; a warning with
    // one sentence each for items the image's end cut short and a checksum that does not match;
    // otherwise one sentence naming the path and the reason. A file error of the image ends the
    // run and is told the same way.
    Outcome Extract();
    // "Show files": opens the folder of the last completed run. Empty when the file manager was
    // asked; otherwise why it could not be.
    std::string ShowFiles();

    // Where the folder picker opens: the folder text, or the current directory when the text is
    // empty. Empty when that names no existing folder: the picker then stays shut.
    std::string FolderPickerStart(const std::string& currentDirectory) const;

    // Paths in the local 8-bit encoding, as the file system takes them.
    std::string m_strFolder;
    std::string m_strRomPath;
    // Index of the checked version: 0 "DM snes JP 1.0", 1 "DM snes US", -1 none.
    int m_nVersion = -1;

private:
    static int OpenInFileManager(const char* folder);

    // The identification of m_strRomPath made by the last CheckExtract, for the run that follows
    // it; a run without one identifies the image itself.
    ImageIdentity identity_;
    bool identified_ = false;
    std::string lastOutput_;
    Identification identify_ = [](const char* romPath) { return IdentifyImage(romPath); };
    Opener open_ = OpenInFileManager;
    Extraction run_ = [](const char* romPath, const char* outputFolder, std::int32_t versionIndex,
                         ExtractionReport* report) {
        return RunExtraction(romPath, outputFolder, versionIndex, report);
    };
};
