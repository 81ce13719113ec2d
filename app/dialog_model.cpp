/*
 * Carries out the dialog's commands on ExtractorDialogData and answers the user only through
 * ExtractorDialogView. Each command runs inside Guarded. It saves the controls into the members
 * with UpdateData(true), works on the members, then reloads the controls with UpdateData(false).
 * "Extract" runs ConfirmExtract and then Extract: ConfirmExtract leaves its identification in
 * identity_, and Extract reads it for its warnings, so the two must run in that order. The
 * identification, the run and the folder opener are replaceable functions, set to the real ones in
 * the constructor.
 */
#include "app/dialog_model.h"

#include "extract/run_message.h"
#include "platform/file.h"
#include "platform/shell.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <vector>

namespace {

using Icon = ExtractorDialogModel::Icon;

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<const char*>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes before each part after the first, and " and " only before the last.
        // For {"a","b","c"}: at i=1, 2 != 3 gives ", "; at i=2, 3 == 3 gives " and ", so the
        // result is "a, b and c". An empty list gives an empty text.
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

// Why the image gave no version to check, as a sentence.
std::string NoVersionReason(const std::string& romPath, const ImageIdentity& identity) {
    // The reasons are tried in order: an unreadable file names the open error, then an unknown
    // version, and otherwise the version was guessed but not confirmed.
    if (!identity.readable)
        return AsSentence(Quoted(romPath) +
                          " cannot be read: " + std::strerror(identity.openError));
    if (identity.version == GameVersion::Unknown)
        return AsSentence("the version of " + Quoted(romPath) + " could not be told");
    return AsSentence(Quoted(romPath) + " looks like " +
                      ExtractorDialogModel::VersionLabel(identity.version) +
                      ", but its archive does not confirm it");
}

// Lines of a box, one sentence each.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // A newline goes only between sentences, so there is none at the start or the end.
        if (!text.empty()) text += '\n';
        text += AsSentence(line);
    }
    return text;
}

// Keeps the wait cursor up while it lives, so that it goes away on every way out.
class Busy {
public:
    explicit Busy(ExtractorDialogView& view) : view_(view) { view_.ShowBusy(true); }
    // The destructor also runs when run_ throws, so the wait cursor is lowered on that path as
    // well.
    ~Busy() { view_.ShowBusy(false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    ExtractorDialogView& view_;
};

}  // namespace

// These defaults call the real identification, opener and extraction. SetIdentification, SetOpener
// and SetExtraction replace them.
ExtractorDialogModel::ExtractorDialogModel(ExtractorDialogData& data, ExtractorDialogView& view)
    : data_(data),
      view_(view),
      identify_([](const char* romPath) { return IdentifyImage(romPath); }),
      open_([](const char* folder) { return platform::OpenInFileManager(folder); }),
      run_([](const char* romPath, const char* outputFolder, std::int32_t versionIndex,
              ExtractionReport* report) {
          return RunExtraction(romPath, outputFolder, versionIndex, report);
      }) {}

const char* ExtractorDialogModel::VersionLabel(GameVersion version) {
    // Every version other than Jp maps to the US button. Callers pass only known versions. The
    // label is looked up in kControls, and the result is empty text if no control has the id.
    const int id = version == GameVersion::Jp ? kIdVersionJp10 : kIdVersionUs;
    for (const ControlTemplate& control : kControls)
        if (control.id == id) return control.text;
    return "";
}

// The buttons stand in the order of RunExtraction's index, so m_nVersion is that index.
GameVersion ExtractorDialogModel::CheckedVersion() const {
    // Tries each known version's index against m_nVersion, so -1 or any other index gives Unknown.
    for (const GameVersion version : {GameVersion::Jp, GameVersion::Us})
        if (VersionIndex(version) == data_.m_nVersion) return version;
    return GameVersion::Unknown;
}

// Changes only the member. The radio buttons show it after the next UpdateData(false).
void ExtractorDialogModel::CheckVersion(GameVersion version) {
    data_.m_nVersion = VersionIndex(version);
}

template <class Command>
void ExtractorDialogModel::Guarded(Command command) {
    try {
        command();
    } catch (const std::exception& error) {
        // Only std::exception is caught. Its message goes out as an error box with no extra
        // button, and the dialog stays open.
        view_.Tell(Icon::Error, AsSentence(error.what()), {});
    }
}

void ExtractorDialogModel::OnBrowseRom() {
    Guarded([this] {
        // Saving first makes the picker open on the text as edited. It also keeps the reload below
        // from undoing edits to the other controls.
        view_.UpdateData(true);
        std::string path = view_.OpenFile(data_.m_strRomPath);
        // A cancelled picker leaves the members and the controls as they were.
        if (path.empty()) return;
        ChooseRom(std::move(path));
        view_.UpdateData(false);
    });
}

void ExtractorDialogModel::OnDropFile(const std::string& path) {
    Guarded([this, &path] {
        view_.UpdateData(true);
        ChooseRom(path);
        view_.UpdateData(false);
    });
}

void ExtractorDialogModel::ChooseRom(std::string path) {
    data_.m_strRomPath = std::move(path);
    // A version the user already checked is kept, so no identification happens in that case.
    if (CheckedVersion() != GameVersion::Unknown) return;
    const ImageIdentity identity = identify_(data_.m_strRomPath.c_str());
    // Only a confident identification checks a button. A guess leaves m_nVersion at -1.
    if (identity.confident) CheckVersion(identity.version);
}

void ExtractorDialogModel::OnBrowseFolder() {
    Guarded([this] {
        view_.UpdateData(true);
        const std::string start = FolderPickerStart(platform::CurrentDirectory());
        // When no existing folder can be opened on, the picker is not shown at all.
        if (start.empty()) return;
        std::string folder = view_.ChooseFolder(kFolderTitle, start);
        if (folder.empty()) return;
        data_.m_strFolder = std::move(folder);
        view_.UpdateData(false);
    });
}

std::string ExtractorDialogModel::FolderPickerStart(const std::string& currentDirectory) const {
    // A non-empty folder text wins even when it names no folder. For example, "out" missing gives
    // an empty result, with no fall back to currentDirectory.
    const std::string& start = data_.m_strFolder.empty() ? currentDirectory : data_.m_strFolder;
    if (start.empty() || !platform::IsDirectory(start.c_str())) return {};
    return start;
}

void ExtractorDialogModel::OnOK() {
    Guarded([this] {
        view_.UpdateData(true);
        if (ConfirmExtract()) Extract();
    });
}

bool ExtractorDialogModel::ConfirmExtract() {
    // Reset first, so that an empty image path leaves no identification from an earlier run for
    // Extract's warnings.
    identity_ = ImageIdentity{};
    if (!data_.m_strRomPath.empty()) {
        identity_ = identify_(data_.m_strRomPath.c_str());
        if (CheckedVersion() == GameVersion::Unknown && identity_.confident) {
            CheckVersion(identity_.version);
            // The user sees the version the image was identified as checked.
            view_.UpdateData(false);
        }
    }
    const GameVersion checked = CheckedVersion();

    // Items are listed in control order. An empty image, no version and an empty folder give
    // "Extract needs the image file, the game version and the output folder."
    std::vector<const char*> missing;
    if (data_.m_strRomPath.empty()) missing.push_back("the image file");
    if (checked == GameVersion::Unknown) missing.push_back("the game version");
    if (data_.m_strFolder.empty()) missing.push_back("the output folder");
    if (!missing.empty()) {
        std::string text = "Extract needs " + Listed(missing) + ".";
        // The reason is added only when an image was given but no version could be checked.
        if (checked == GameVersion::Unknown && !data_.m_strRomPath.empty())
            text += " " + NoVersionReason(data_.m_strRomPath, identity_);
        view_.Tell(Icon::Warning, text, {});
        return false;
    }

    // Asked only when a confident identification names a different known version. A No answer
    // stops the run.
    if (identity_.confident && identity_.version != GameVersion::Unknown &&
        identity_.version != checked) {
        return view_.Ask(AsSentence(Quoted(data_.m_strRomPath) + " looks like " +
                                    VersionLabel(identity_.version) + ", but " +
                                    VersionLabel(checked) + " is checked") +
                         " Extract it as " + VersionLabel(checked) + " all the same?");
    }
    return true;
}

void ExtractorDialogModel::Extract() {
    // Local copies feed the run, the failure messages and the opener.
    const std::string romPath = data_.m_strRomPath;
    const std::string folder = data_.m_strFolder;
    ExtractionReport report;
    std::int32_t result = kRunCompleted;
    try {
        // Down again before any box shows, so that the box gets the ordinary cursor.
        const Busy busy(view_);
        result = run_(romPath.c_str(), folder.c_str(), data_.m_nVersion, &report);
    } catch (const platform::FileError& error) {
        view_.Tell(Icon::Error, AsSentence(RunStoppedMessage(error)), {});
        return;
    }
    if (result != kRunCompleted) {
        // A run that stopped early wrote little or nothing: nothing to show.
        view_.Tell(Icon::Error, AsSentence(RunFailureMessage(result, report, romPath, folder)), {});
        return;
    }
    std::vector<std::string> lines;
    // A completed run can still fall short. Its failure sentence then leads, followed by each
    // warning.
    if (!RunSucceeded(result, report))
        lines.push_back(RunFailureMessage(result, report, romPath, folder));
    for (std::string& warning : RunWarnings(report, identity_)) lines.push_back(std::move(warning));
    // An empty list means full success: an information box saying kDone. Any line turns it into a
    // warning. Either box offers kShowFiles, and pressing OK ends here.
    const bool done = lines.empty();
    if (!view_.Tell(done ? Icon::Information : Icon::Warning, done ? kDone : Lines(lines),
                    kShowFiles))
        return;
    const int error = open_(folder.c_str());
    // Zero means the folder was shown.
    if (error == 0) return;
    view_.Tell(Icon::Error,
               AsSentence("cannot show " + Quoted(folder) + " in the file manager: " +
                          (error == ENOENT ? "no program to open it with was found"
                                           : std::strerror(error))),
               {});
}
