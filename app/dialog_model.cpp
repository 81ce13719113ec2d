#include "app/dialog_model.h"

#include "extract/run_message.h"
#include "platform/file.h"

bool ExtractorDialogModel::CanExtract() const {
    return !m_strRomPath.empty() && !m_strFolder.empty() && m_nVersion >= 0;
}

ExtractorDialogModel::Outcome ExtractorDialogModel::Extract() {
    ExtractionReport report;
    std::int32_t result = kRunCompleted;
    try {
        result = run_(m_strRomPath.c_str(), m_strFolder.c_str(), m_nVersion, &report);
    } catch (const platform::FileError& error) {
        return {Icon::Error, AsSentence(RunStoppedMessage(error))};
    }
    if (RunSucceeded(result, report)) return {Icon::Information, kDone};
    // A completed run wrote what it could; one that stopped early wrote little or nothing.
    return {result == kRunCompleted ? Icon::Warning : Icon::Error,
            AsSentence(RunFailureMessage(result, report, m_strRomPath, m_strFolder))};
}

std::string ExtractorDialogModel::FolderPickerStart(const std::string& currentDirectory) const {
    const std::string& start = m_strFolder.empty() ? currentDirectory : m_strFolder;
    if (start.empty() || !platform::IsDirectory(start.c_str())) return {};
    return start;
}
