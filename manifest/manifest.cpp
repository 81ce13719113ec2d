#include "manifest/manifest.h"

#include "manifest/changed_files.h"

#include "base/path_buffer.h"
#include "platform/file.h"
#include "platform/text.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// The last component of a path. Paths stay bytes here, as the run has them (the active code
// page's text on Windows), so no conversion of the path library applies.
std::string FileName(const std::string& path) {
    const auto last = std::find_if(path.rbegin(), path.rend(), PathBuffer::IsSeparator);
    return std::string(last.base(), path.end());
}

// The folder part of a relative path with forward slashes ("" for none).
std::string FolderOf(const std::string& relative) {
    const std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

using Json = nlohmann::ordered_json;

constexpr std::size_t kCrcChunk = 64 * 1024;
constexpr std::size_t kPaletteColours = 16;

std::string Crc32Text(unsigned long crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08lx", crc & 0xFFFFFFFFul);
    return text;
}

unsigned long Crc32(const std::uint8_t* bytes, std::size_t length) {
    unsigned long crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt at a time.
    while (length > 0) {
        const uInt chunk = static_cast<uInt>(length < kCrcChunk ? length : kCrcChunk);
        crc = crc32(crc, bytes, chunk);
        bytes += chunk;
        length -= chunk;
    }
    return crc;
}

std::string ColourText(std::uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

// The picture and sound writers keep no bytes for the observer, so the file the run has just
// written and closed is read back: its CRC-32 is what a later run checks for the user's edits.
void AddFileCrc(Json& entry, const char* path) {
    const std::string crc = FileCrc32Text(path);
    if (!crc.empty()) entry["crc32"] = crc;
}

}  // namespace

Manifest::Manifest(std::string outputFolder) : outputFolder_(std::move(outputFolder)) {
    json_["version"] = kVersion;
    json_["image"] = Json::object();
    json_["items"] = Json::array();
    json_["pictures"] = Json::array();
    json_["sounds"] = Json::array();
    json_["failed"] = Json::array();
}

bool Manifest::DescribeImage(const std::string& imagePath, const std::string& game,
                             const ImageIdentity& identity) {
    platform::File image;
    if (!image.OpenForReading(imagePath.c_str())) return false;
    unsigned long crc = crc32(0L, Z_NULL, 0);
    std::uint64_t size = 0;
    std::uint8_t buffer[kCrcChunk];
    for (std::size_t got; (got = image.Read(buffer, sizeof buffer)) > 0;) {
        crc = crc32(crc, buffer, static_cast<uInt>(got));
        size += got;
    }
    json_["image"] =
        Json{{"name", platform::PathToUtf8(FileName(imagePath))},
             {"size", size},
             {"crc32", Crc32Text(crc)},
             {"game", game},
             {"identified", Json{{"form", identity.copierHeader ? "copier-header" : "headerless"},
                                 {"version", GameVersionName(identity.version)},
                                 {"confident", identity.confident},
                                 {"checksum", identity.checksumOk ? "ok" : "bad"}}}};
    return true;
}

// The run composes every path as the output folder, a separator unless the folder ends with one,
// then the rest.
std::string Manifest::Relative(const char* path) const {
    std::string text(path);
    if (text.compare(0, outputFolder_.size(), outputFolder_) == 0) {
        text.erase(0, outputFolder_.size());
        if (!text.empty() && text.front() == PathBuffer::kSeparator) text.erase(0, 1);
    }
    std::replace(text.begin(), text.end(), PathBuffer::kSeparator, '/');
    return platform::PathToUtf8(text);
}

void Manifest::RawItemWritten(const RawItemFacts& item) {
    json_["items"].push_back(Json{{"number", item.number},
                                  {"type", item.type},
                                  {"offset", item.fileOffset},
                                  {"stored_size", item.storedSize},
                                  {"size", item.length},
                                  {"crc32", Crc32Text(Crc32(item.bytes, item.length))}});
}

void Manifest::PictureWritten(const PictureFacts& picture) {
    const std::string relative = Relative(picture.path);
    Json colours = Json::array();
    for (std::size_t i = 0; i < kPaletteColours; ++i)
        colours.push_back(ColourText(picture.colours[i]));
    Json entry{
        {"folder", FolderOf(relative)}, {"file", FileName(relative)},
        {"item", picture.item},         {"width", picture.width},
        {"height", picture.height},     {"palette", picture.palette == PaletteName::A ? "A" : "B"},
        {"colours", std::move(colours)}};
    AddFileCrc(entry, picture.path);
    json_["pictures"].push_back(std::move(entry));
}

void Manifest::SoundWritten(const SoundFacts& sound) {
    // A sound whose item ran out before its last block holds fewer frames than its header says.
    Json entry{
        {"file", FileName(sound.path)},
        {"item", sound.item},
        {"rate", sound.rate},
        {"frames", sound.framesWritten},
        {"seconds", sound.rate ? static_cast<double>(sound.framesWritten) / sound.rate : 0.0},
        {"complete", sound.framesWritten == sound.frames && sound.rate != 0}};
    AddFileCrc(entry, sound.path);
    json_["sounds"].push_back(std::move(entry));
}

void Manifest::FileNotWritten(const char* path) { json_["failed"].push_back(Relative(path)); }

std::string Manifest::Path() const {
    PathBuffer path(outputFolder_.c_str());
    return path.Join(kFileName).Text();
}

int Manifest::Write() const {
    // A name that is not UTF-8 even so (bytes of another encoding) gets U+FFFD for each byte that
    // does not fit, rather than ending the run.
    const std::string text = json_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    platform::File file;
    if (!file.CreateForWriting(Path().c_str())) return file.OpenError();
    errno = 0;
    const bool written = std::fwrite(text.data(), text.size(), 1, file.Stream()) == 1;
    const bool closed = file.Close();
    if (written && closed) return 0;
    return errno != 0 ? errno : EIO;
}
