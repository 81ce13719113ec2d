/*
 * Turns a run's result code, its ExtractionReport and an ImageIdentity into the sentences both
 * front ends show. RunFailureMessage handles the result codes that stopped a run. Otherwise it
 * falls back to StageProblems, which walks each stage's report. RunWarnings gathers what a
 * completed run should still mention. Hex, Quoted, DestinationName and HeaderSays build the pieces
 * the other messages share. Every function is a pure function of its arguments, with no state and
 * no order of calls.
 */
#include "extract/run_message.h"

#include "base/path_buffer.h"

#include <cstdio>
#include <cstring>

namespace {

// The path of the folder a stage would have made: the output folder joined with the stage's name,
// where the stage index follows OutputFolder's order in kOutputFolderNames.
std::string FolderPath(const std::string& outputFolder, std::size_t stage) {
    PathBuffer folder(outputFolder.c_str());
    return folder.Join(kOutputFolderNames[stage]).Text();
}

// The stages after the first that could not do their work, and the files no stage could write.
std::string StageProblems(const ExtractionReport& report, const std::string& outputFolder) {
    std::string problems;
    // The first problem gets no separator, so the list reads "a; b; c" with nothing in front.
    auto add = [&](const std::string& problem) {
        problems += (problems.empty() ? "" : "; ") + problem;
    };
    for (std::size_t i = 0; i < kOutputFolderCount; ++i) {
        const StageReport& stage = report.stages[i];
        // Stages that never ran, such as every later stage after a failed first stage, are skipped
        // here, as are stages that succeeded. Their unwritten files are still counted by the
        // second loop.
        if (!stage.ran || stage.succeeded) continue;
        std::string problem = kOutputFolderNames[i] + std::string(": ");
        // A folder that could not be made is named by its full path rather than by the generic
        // phrase.
        if (stage.failure == StageFailure::FolderNotCreated)
            problem += "cannot create folder " + Quoted(FolderPath(outputFolder, i));
        else
            problem += StageFailurePhrase(stage.failure);
        // A nonzero system error number is added as its strerror text after the phrase.
        if (stage.error) problem += std::string(": ") + std::strerror(stage.error);
        add(problem);
    }
    std::string unwritten;
    // Counts come from every stage, whether it succeeded or not. Two stages with 3 and 1 failed
    // files give "files that could not be written: <first name> 3, <second name> 1".
    for (std::size_t i = 0; i < kOutputFolderCount; ++i) {
        if (report.stages[i].failedFiles == 0) continue;
        unwritten += (unwritten.empty() ? "" : ", ") + std::string(kOutputFolderNames[i]) + " " +
                     std::to_string(report.stages[i].failedFiles);
    }
    if (!unwritten.empty()) add("files that could not be written: " + unwritten);
    return problems;
}

}  // namespace

const char* StageFailurePhrase(StageFailure failure) {
    // None breaks out of the switch, and so does any value outside the listed kinds; both get the
    // fallback phrase.
    switch (failure) {
    case StageFailure::None:
        break;
    case StageFailure::FolderNotCreated:
        return "cannot create the folder";
    case StageFailure::TypeTableCut:
        return "the image ends inside the item type table";
    case StageFailure::SizeTableCut:
        return "the image ends inside the item size table";
    case StageFailure::PaletteTablesCut:
        return "the image ends inside the palette tables";
    case StageFailure::CreatureTableCut:
        return "the image ends inside the creature table";
    }
    return "the stage failed";
}

std::string RunStoppedMessage(const std::exception& error) {
    return std::string("extraction stopped: ") + error.what();
}

std::string AsSentence(std::string message) {
    if (message.empty()) return message;
    // Only a lowercase ASCII first letter is raised. A message ending in other punctuation still
    // gets a full stop, so "cannot open image 'x': No such file" becomes "Cannot open image 'x':
    // No such file."
    if (message.front() >= 'a' && message.front() <= 'z')
        message.front() = static_cast<char>(message.front() - 'a' + 'A');
    if (message.back() != '.') message += '.';
    return message;
}

bool RunSucceeded(std::int32_t result, const ExtractionReport& report) {
    if (result != kRunCompleted) return false;
    // A stage that did not run counts as fine here. Any failed file fails the run even in a stage
    // that succeeded.
    for (const StageReport& stage : report.stages)
        if ((stage.ran && !stage.succeeded) || stage.failedFiles != 0) return false;
    return true;
}

std::string RunFailureMessage(std::int32_t result, const ExtractionReport& report,
                              const std::string& romPath, const std::string& outputFolder) {
    // kRunCompleted and unknown codes go to the default branch and are judged by the stage reports
    // below.
    switch (result) {
    case kRunImageNotOpened:
        return "cannot open image " + Quoted(romPath) + ": " + std::strerror(report.openError);
    case kRunOutputFolderRefused:
        if (outputFolder.empty()) return "no output folder given";
        return "output folder " + Quoted(outputFolder) +
               " is too long: the paths below it would not fit in " +
               std::to_string(PathBuffer::kMaxLength) + " bytes";
    case kRunRawItemsFailed: {
        const StageReport& raw = report.Stage(OutputFolder::Raw);
        // A Raw folder that could not be made is not the image's fault, so the stage problem is
        // reported instead of calling the image incomplete.
        if (raw.failure == StageFailure::FolderNotCreated)
            return StageProblems(report, outputFolder);
        return Quoted(romPath) + " is not a complete image: " +
               (raw.failure == StageFailure::None ? "the item archive could not be read"
                                                  : StageFailurePhrase(raw.failure)) +
               "; no pictures or sounds were extracted";
    }
    default:
        break;
    }
    // A completed run gives an empty message when nothing failed.
    if (RunSucceeded(result, report)) return {};
    return "extraction incomplete: " + StageProblems(report, outputFolder);
}

std::string Hex(std::uint64_t value, int digits) {
    char text[24];
    // The width comes from digits and pads with zeros but never cuts a longer value: Hex(0x1234,
    // 2) gives "1234".
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

namespace {

// first holds the items to show and count the total. With first {3, 7} and count 5, the result is
// "3, 7, ...".
std::string ItemList(const std::vector<std::uint32_t>& first, unsigned count) {
    std::string list;
    for (const std::uint32_t item : first)
        list += (list.empty() ? "" : ", ") + std::to_string(item);
    if (count > first.size()) list += ", ...";
    return list;
}

}  // namespace

std::string DestinationName(unsigned destination) {
    switch (destination) {
    case kDestinationJapan:
        return "Japan";
    case kDestinationNorthAmerica:
        return "North America";
    default:
        // Any other code is shown as two hex digits, so 2 gives "0x02".
        return "0x" + Hex(destination, 2);
    }
}

std::string HeaderSays(const ImageIdentity& identity) {
    // A missing header is checked before an invalid one, because an invalid header's title is
    // still quoted.
    if (!identity.headerPresent) return "the image ends before its cartridge header";
    if (!identity.headerValid)
        return "its cartridge header is blank or not one of a LoROM cartridge (title '" +
               EscapedTitle(identity.title) + "')";
    return "its cartridge header names '" + EscapedTitle(identity.title) + "', destination " +
           DestinationName(identity.destination) + ", revision " +
           std::to_string(identity.revision);
}

namespace {

// The --copier-header word that reads an image in a form.
const char* CopierHeaderWord(bool copierHeader) { return copierHeader ? "yes" : "no"; }

}  // namespace

std::string FormEvidence(const ImageIdentity& identity) {
    // Only Asked and Assumed are reworded; the other bases return the stored evidence as it is.
    switch (identity.formBasis) {
    case FormBasis::Asked:
        return std::string("asked for with --copier-header ") +
               CopierHeaderWord(identity.copierHeader);
    case FormBasis::Assumed:
        return "none, assumed: " + identity.formEvidence;
    case FormBasis::None:
    case FormBasis::CartridgeHeader:
    case FormBasis::Archive:
    case FormBasis::Size:
        break;
    }
    return identity.formEvidence;
}

std::string UnknownVersionMessage(const char* romPath, const ImageIdentity& identity) {
    const bool jp = identity.fit.jp.Fits(), us = identity.fit.us.Fits();
    // The phrase is chosen in order: no archive, then fits both versions, then fits one, then fits
    // neither.
    const std::string archive = !identity.archive.known ? "it holds no item archive"
                                : jp && us              ? "its item archive fits both versions"
                                : jp || us
                                    ? std::string("its item archive fits ") + (jp ? "jp" : "us")
                                    : "its item archive fits neither version";
    // A null path is quoted as an empty pair of quotes.
    return Quoted(romPath ? romPath : "") +
           " is not an image of a known version: " + HeaderSays(identity) + "; " + archive +
           "; --game jp or --game us extracts it anyway";
}

std::string VersionMismatchMessage(GameVersion asked, const ImageIdentity& identity) {
    return std::string("extracting as ") + GameVersionName(asked) + " as asked, but the image is " +
           GameVersionName(identity.version) + ": its archive fits that version's tables";
}

std::vector<std::string> RunWarnings(const ExtractionReport& report,
                                     const ImageIdentity& identity) {
    std::vector<std::string> warnings;
    // The warning names the option value that reads the image the other way: an image read with a
    // header gets "--copier-header no reads it without one".
    if (identity.formBasis == FormBasis::Assumed)
        warnings.push_back(std::string("the image was read ") +
                           (identity.copierHeader ? "with" : "without") +
                           " a copier header for lack of evidence (" + identity.formEvidence +
                           "); --copier-header " + CopierHeaderWord(!identity.copierHeader) +
                           " reads it " + (identity.copierHeader ? "without" : "with") + " one");
    const CutShortItems cut = report.CutShort();
    // The count picks "item" or "items", and ItemList shows at most kListedItems of them.
    if (cut.Count() > 0)
        warnings.push_back("the image ends inside " + std::to_string(cut.Count()) +
                           (cut.Count() == 1 ? " item" : " items") + " (" +
                           ItemList(cut.First(kListedItems), cut.Count()) +
                           "): their files hold only what the image has");
    // This warning is given only when the archive points to a known version; a disagreeing header
    // with no known structure version is left unmentioned.
    if (identity.headerDisagrees && identity.structureVersion != GameVersion::Unknown)
        warnings.push_back(HeaderSays(identity) + ", but its item archive fits " +
                           GameVersionName(identity.structureVersion));
    // Without a cartridge header there is no stored checksum to hold the ROM data against.
    if (identity.readable && identity.headerValid && identity.checksumComputed &&
        !identity.checksumOk)
        warnings.push_back("checksum does not match (stored " + Hex(identity.storedChecksum, 4) +
                           ", computed " + Hex(identity.computedChecksum, 4) +
                           "): bad dump or modified image");
    return warnings;
}
