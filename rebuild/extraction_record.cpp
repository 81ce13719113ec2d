/*
 * Runs an extraction that writes no picture files and records what every file would hold, and
 * turns paths of the system into names below the tree and back. RecordExtraction makes the folder
 * and hands one CapturingWriter to RunExtraction as both the only picture writer and the observer.
 * For each picture, Write is called with its path first and keeps the indices; PictureWritten then
 * takes them by that same path into the record. Raw items and sounds come in only through the
 * observer calls.
 */
#include "rebuild/extraction_record.h"

#include "rebuild/pack_error.h"

#include "archive/decompress.h"
#include "extract/run_extraction.h"
#include "extract/run_message.h"
#include "image/dib_image.h"
#include "image/picture_writer.h"
#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace rebuild {

std::string ExtractionRecord::PathOf(const std::string& name) const {
    return PathBelow(folder, name);
}

std::string RawItemName(std::uint32_t item) {
    char name[16];
    std::snprintf(name, sizeof name, kRawItemNamePattern, item);
    return std::string(OutputFolderName(OutputFolder::Raw)) + "/" + name;
}

// Keeps everything up to and including the last dot: "Misc/013.bmp" with "png" gives "Misc/013." +
// "png".
std::string WithExtension(const std::string& name, const char* extension) {
    return name.substr(0, name.rfind('.') + 1) + extension;
}

// Drops the folder and the one separator after it; std::min keeps substr in range when the path is
// shorter. Folder "out" and path "out\Misc\013.bmp" give "Misc/013.bmp".
std::string NameBelow(const std::string& folder, const std::string& path) {
    std::string name = path.substr(std::min(path.size(), folder.size() + 1));
    std::replace(name.begin(), name.end(), platform::kPathSeparator, '/');
    return name;
}

// Replacing starts at the folder's end, so the folder's own text is left as given and only the
// name's '/' change: "out" and "Snd/583.wav" give "out\Snd\583.wav" where the separator is a
// backslash.
std::string PathBelow(const std::string& folder, const std::string& name) {
    std::string path = folder + platform::kPathSeparator + name;
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(folder.size()), path.end(), '/',
                 platform::kPathSeparator);
    return path;
}

namespace {

// Keeps each picture's indices instead of writing a file, and the facts of every file.
class CapturingWriter final : public PictureWriter, public ExtractionObserver {
public:
    CapturingWriter(const std::string& folder, ExtractionRecord& record)
        : folder_(folder), record_(record) {}

    const char* Extension() const override { return "bmp"; }

    // Returns true without touching the disk. Unpacks to one index a pixel, top row first: with
    // width 3, byte 0 gives x 0 (high nibble) and x 1 (low), and byte 1's high nibble gives x 2.
    bool Write(const CDibImage& picture, const char* path) override {
        const int width = picture.Width();
        const int height = picture.Height();
        std::vector<std::uint8_t>& indices = pending_[path];
        indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // Storage rows run bottom first, two pixels a byte, the left one in the high nibble.
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row =
                picture.Pixels() + static_cast<std::size_t>(height - 1 - y) *
                                       static_cast<std::size_t>(picture.Stride());
            for (int x = 0; x < width; ++x) {
                const std::uint8_t byte = row[x / 2];
                indices[static_cast<std::size_t>(y * width + x)] =
                    static_cast<std::uint8_t>(x % 2 == 0 ? byte >> 4 : byte & 0x0F);
            }
        }
        return true;
    }

    void RawItemWritten(const RawItemFacts& facts) override {
        // at() throws std::out_of_range for a number not below kItemCount, the size
        // RecordExtraction gives items.
        RawItem& item = record_.items.at(facts.number);
        item.type = facts.type;
        item.fileOffset = facts.fileOffset;
        item.storedSize = facts.storedSize;
        item.bytes.assign(facts.bytes, facts.bytes + facts.length);
    }

    void PictureWritten(const PictureFacts& facts) override {
        PictureRecord picture;
        picture.name = NameBelow(folder_, facts.path);
        picture.item = facts.item;
        picture.width = facts.width;
        picture.height = facts.height;
        picture.palette = facts.palette;
        std::copy(facts.colours, facts.colours + picture.colours.size(), picture.colours.begin());
        // The indices Write kept for this path are moved out and the entry erased, so pending_
        // only holds pictures not yet reported.
        picture.indices = std::move(pending_[facts.path]);
        pending_.erase(facts.path);
        record_.pictures.push_back(std::move(picture));
    }

    void SoundWritten(const SoundFacts& facts) override {
        record_.sounds.push_back({NameBelow(folder_, facts.path), facts.item});
    }

    void FileNotWritten(const char* path) override {
        // Only the first failure is kept; RecordExtraction reports it once the run has ended.
        if (failed_.empty()) failed_ = path;
    }

    const std::string& FirstFailure() const { return failed_; }

private:
    // A reference: the writer must not outlive the folder string it was made with, which in
    // RecordExtraction is the caller's argument.
    const std::string& folder_;
    ExtractionRecord& record_;
    std::map<std::string, std::vector<std::uint8_t>> pending_;
    std::string failed_;
};

}  // namespace

ExtractionRecord RecordExtraction(const std::string& image, const std::string& folder,
                                  std::int32_t versionIndex) {
    // EEXIST is accepted so that an existing folder is written into again.
    if (const int error = platform::MakeDirectory(folder.c_str()); error != 0 && error != EEXIST)
        throw PackError("cannot make '" + folder + "': " + std::strerror(error));
    ExtractionRecord record;
    record.folder = folder;
    record.items.resize(kItemCount);
    CapturingWriter capture(folder, record);
    PictureWriter* const writers[] = {&capture};
    // The image here always carries a copier header: its form is not guessed again.
    const ExtractionOptions options{writers, &capture, ImageForm::CopierHeader};

    // A process runs its first extraction over a zeroed item buffer; every run here does too,
    // so an LZ copy of distance 0 reads what it would read in a run of its own.
    std::memset(ItemBuffer(), 0, kItemBufferSize);
    ExtractionReport report;
    std::int32_t result = 0;
    try {
        result = RunExtraction(image.c_str(), folder.c_str(), versionIndex, &report, &options);
    } catch (const platform::FileError& error) {
        throw PackError(RunStoppedMessage(error));
    }
    if (!RunSucceeded(result, report))
        throw PackError(RunFailureMessage(result, report, image, folder));
    // A run can succeed while a file failed, so this is checked only after RunSucceeded.
    if (!capture.FirstFailure().empty())
        throw PackError("cannot write '" + capture.FirstFailure() + "'");
    record.headerless = report.headerless;
    return record;
}

}  // namespace rebuild
