#include "app/dialog_model.h"

#include "extract/run_message.h"
#include "platform/file.h"
#include "platform/shell.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<const char*>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

// Why the image gave no version to check, as a sentence.
std::string NoVersionReason(const std::string& romPath, const ImageIdentity& identity) {
    if (!identity.readable)
        return AsSentence(Quoted(romPath) +
                          " cannot be read: " + std::strerror(identity.openError));
    if (identity.version == GameVersion::Unknown)
        return AsSentence("the version of " + Quoted(romPath) + " could not be told");
    return AsSentence(Quoted(romPath) + " looks like " +
                      ExtractorDialogModel::VersionLabel(VersionIndex(identity.version)) +
                      ", but its archive does not confirm it");
}

// Lines of a box, one sentence each.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += AsSentence(line);
    }
    return text;
}

}  // namespace

int ExtractorDialogModel::OpenInFileManager(const char* folder) {
    return platform::OpenInFileManager(folder);
}

const char* ExtractorDialogModel::VersionLabel(int versionIndex) {
    const int id = versionIndex == 0 ? kIdVersionJp10 : kIdVersionUs;
    for (const ControlTemplate& control : kControls)
        if (control.id == id) return control.text;
    return "";
}

void ExtractorDialogModel::ChooseRom(std::string path) {
    m_strRomPath = std::move(path);
    identified_ = false;
    if (m_nVersion >= 0) return;
    const ImageIdentity identity = identify_(m_strRomPath.c_str());
    if (identity.confident) m_nVersion = VersionIndex(identity.version);
}

bool ExtractorDialogModel::CanExtract() const {
    return !m_strRomPath.empty() && !m_strFolder.empty() && m_nVersion >= 0;
}

ExtractorDialogModel::ExtractCheck ExtractorDialogModel::CheckExtract() {
    identified_ = false;
    if (!m_strRomPath.empty()) {
        identity_ = identify_(m_strRomPath.c_str());
        identified_ = true;
        if (m_nVersion < 0 && identity_.confident) m_nVersion = VersionIndex(identity_.version);
    }

    std::vector<const char*> missing;
    if (m_strRomPath.empty()) missing.push_back("the image file");
    if (m_nVersion < 0) missing.push_back("the game version");
    if (m_strFolder.empty()) missing.push_back("the output folder");
    if (!missing.empty()) {
        std::string text = "Extract needs " + Listed(missing) + ".";
        if (m_nVersion < 0 && !m_strRomPath.empty())
            text += " " + NoVersionReason(m_strRomPath, identity_);
        return {Step::Tell, text};
    }

    const std::int32_t identified = VersionIndex(identity_.version);
    if (identity_.confident && identified >= 0 && identified != m_nVersion) {
        return {Step::Ask,
                AsSentence(Quoted(m_strRomPath) + " looks like " + VersionLabel(identified) +
                           ", but " + VersionLabel(m_nVersion) + " is checked") +
                    " Extract it as " + VersionLabel(m_nVersion) + " all the same?"};
    }
    return {Step::Run, {}};
}

ExtractorDialogModel::Outcome ExtractorDialogModel::Extract() {
    if (!identified_) identity_ = identify_(m_strRomPath.c_str());
    identified_ = false;
    lastOutput_.clear();
    ExtractionReport report;
    std::int32_t result = kRunCompleted;
    try {
        result = run_(m_strRomPath.c_str(), m_strFolder.c_str(), m_nVersion, &report);
    } catch (const platform::FileError& error) {
        return {Icon::Error, AsSentence(RunStoppedMessage(error))};
    }
    if (result != kRunCompleted) {
        // A run that stopped early wrote little or nothing.
        return {Icon::Error,
                AsSentence(RunFailureMessage(result, report, m_strRomPath, m_strFolder))};
    }
    lastOutput_ = m_strFolder;
    std::vector<std::string> lines;
    if (!RunSucceeded(result, report))
        lines.push_back(RunFailureMessage(result, report, m_strRomPath, m_strFolder));
    for (std::string& warning : RunWarnings(report, identity_)) lines.push_back(std::move(warning));
    if (lines.empty()) return {Icon::Information, kDone, true};
    return {Icon::Warning, Lines(lines), true};
}

std::string ExtractorDialogModel::ShowFiles() {
    if (lastOutput_.empty()) return {};
    const int error = open_(lastOutput_.c_str());
    if (error == 0) return {};
    return AsSentence(
        "cannot show " + Quoted(lastOutput_) + " in the file manager: " +
        (error == ENOENT ? "no program to open it with was found" : std::strerror(error)));
}

std::string ExtractorDialogModel::FolderPickerStart(const std::string& currentDirectory) const {
    const std::string& start = m_strFolder.empty() ? currentDirectory : m_strFolder;
    if (start.empty() || !platform::IsDirectory(start.c_str())) return {};
    return start;
}
