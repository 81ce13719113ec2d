/*
 * FindChangedFiles looks for manifest.json in the output folder, reads it whole, parses it without
 * exceptions and has ListedFiles check its layout and collect folder, file and CRC-32 triples.
 * Each listed file that still exists is hashed with FileCrc32Text, and its relative path is
 * recorded when the text differs. Any failure along the way stops with the reason in unreadable
 * and no paths. Every string taken from the manifest passes a validator before it becomes part of
 * a path.
 */
#include "manifest/changed_files.h"

#include "archive/raw_items.h"
#include "base/output_folders.h"
#include "base/path_buffer.h"
#include "manifest/manifest.h"
#include "platform/file.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

using Json = nlohmann::json;

// Far above any manifest a run writes (about 300 KB); a larger file is not read whole.
constexpr std::size_t kMaxManifestSize = 64u << 20;
// Raw item files are named with three digits.
constexpr std::uint64_t kMaxItemNumber = 999;

// On failure why is set, and callers must test why rather than the text, since an empty file also
// gives empty text.
std::string ReadWhole(const char* path, std::string& why) {
    platform::File file;
    if (!file.OpenForReading(path)) {
        why = std::string("cannot be opened: ") + std::strerror(file.OpenError());
        return {};
    }
    std::string text;
    char buffer[16 * 1024];
    try {
        for (std::size_t got; (got = file.Read(buffer, sizeof buffer)) > 0;) {
            text.append(buffer, got);
            // The size is checked after each append, so reading stops within one buffer past the
            // limit and returns nothing.
            if (text.size() > kMaxManifestSize) {
                why = "it is larger than any manifest";
                return {};
            }
        }
    } catch (const std::exception& error) {
        // The bytes read before the exception are still returned, but FindChangedFiles tests why
        // first and drops them.
        why = error.what();
    }
    return text;
}

bool IsCrcText(const Json& value) {
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    // Lowercase only, matching FileCrc32Text's "%08lx", so an uppercase CRC is rejected as a
    // layout fault rather than compared and found changed.
    return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A file name of the tree: letters, digits, dots, '_' and '-', not starting with a dot, so that
// no name in the manifest reaches outside its folder.
bool IsPlainName(const Json& value) {
    if (!value.is_string()) return false;
    const std::string& name = value.get_ref<const std::string&>();
    // No slash or backslash is allowed, and a leading dot is refused, so ".." and hidden names
    // fail while "a..b" passes.
    return !name.empty() && name.size() <= 64 && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '.' || c == '_' || c == '-';
           });
}

bool IsOutputFolderName(const Json& value) {
    if (!value.is_string()) return false;
    const std::string& name = value.get_ref<const std::string&>();
    // Only the exact folder names the run writes are accepted, so a picture entry cannot name any
    // other folder.
    return std::any_of(std::begin(kOutputFolderNames), std::end(kOutputFolderNames),
                       [&](const char* folder) { return name == folder; });
}

struct Listed {
    std::string folder;
    std::string file;
    std::string crc32;
};

// The files the manifest lists with a CRC-32; false with the reason when its layout is not the
// one this program writes.
bool ListedFiles(const Json& manifest, std::vector<Listed>& listed, std::string& why) {
    // A missing version reads as null, which never equals kVersion.
    if (!manifest.is_object() || manifest.value("version", Json()) != Manifest::kVersion) {
        why = "it is not a manifest of layout version " + std::to_string(Manifest::kVersion);
        return false;
    }
    // A missing key counts as an empty list, while a key that holds anything other than an array
    // fails the check below.
    const auto entries = [&](const char* key) -> const Json& {
        static const Json none = Json::array();
        const auto found = manifest.find(key);
        return found == manifest.end() ? none : *found;
    };
    for (const char* key : {"items", "pictures", "sounds"}) {
        if (!entries(key).is_array()) {
            why = std::string("its \"") + key + "\" is not a list";
            return false;
        }
    }
    const auto bad = [&](const char* key) {
        why = std::string("an entry of its \"") + key + "\" is not as a run writes it";
        return false;
    };
    for (const Json& item : entries("items")) {
        if (!item.is_object()) return bad("items");
        const Json number = item.value("number", Json());
        // A negative or fractional number is not number_unsigned, and the bound keeps
        // get<unsigned> in range for the name.
        if (!number.is_number_unsigned() || number.get<std::uint64_t>() > kMaxItemNumber ||
            !IsCrcText(item.value("crc32", Json())))
            return bad("items");
        char name[16];
        std::snprintf(name, sizeof name, kRawItemNamePattern, number.get<unsigned>());
        listed.push_back(
            {OutputFolderName(OutputFolder::Raw), name, item["crc32"].get<std::string>()});
    }
    for (const Json& picture : entries("pictures")) {
        if (!picture.is_object() || !IsOutputFolderName(picture.value("folder", Json())) ||
            !IsPlainName(picture.value("file", Json())))
            return bad("pictures");
        // A picture without crc32 is valid but is not checked.
        if (!picture.contains("crc32")) continue;
        if (!IsCrcText(picture["crc32"])) return bad("pictures");
        listed.push_back({picture["folder"].get<std::string>(), picture["file"].get<std::string>(),
                          picture["crc32"].get<std::string>()});
    }
    for (const Json& sound : entries("sounds")) {
        if (!sound.is_object() || !IsPlainName(sound.value("file", Json()))) return bad("sounds");
        if (!sound.contains("crc32")) continue;
        if (!IsCrcText(sound["crc32"])) return bad("sounds");
        // Sound entries carry no folder; they are always looked for in the sound folder.
        listed.push_back({OutputFolderName(OutputFolder::Snd), sound["file"].get<std::string>(),
                          sound["crc32"].get<std::string>()});
    }
    return true;
}

}  // namespace

std::string FileCrc32Text(const char* path) {
    platform::File file;
    if (!file.OpenForReading(path)) return {};
    // crc32 with Z_NULL returns zlib's starting value for a new checksum.
    uLong crc = crc32(0L, Z_NULL, 0);
    char buffer[16 * 1024];
    try {
        for (std::size_t got; (got = file.Read(buffer, sizeof buffer)) > 0;)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(got));
    } catch (const std::exception&) {
        // An empty result never equals a validated eight-digit CRC, so a file that cannot be read
        // counts as changed.
        return {};
    }
    char text[9];
    // The mask keeps 32 bits where uLong is wider, so the text is always eight digits and fits the
    // buffer.
    std::snprintf(text, sizeof text, "%08lx", crc & 0xFFFFFFFFul);
    return text;
}

ChangedFiles FindChangedFiles(const std::string& outputFolder) {
    ChangedFiles changed;
    PathBuffer manifestPath(outputFolder.c_str());
    manifestPath.Join(Manifest::kFileName);
    // A folder of that name is no manifest; the run then fails to write one, as it always did.
    if (!platform::PathExists(manifestPath.Text()) || platform::IsDirectory(manifestPath.Text()))
        return changed;
    // Set before reading, so a caller knows a manifest existed even when unreadable is filled in.
    changed.manifest = true;

    std::string why;
    const std::string text = ReadWhole(manifestPath.Text(), why);
    if (!why.empty()) {
        changed.unreadable = why;
        return changed;
    }
    // With exceptions off, bad JSON yields a discarded value instead of throwing.
    const Json manifest = Json::parse(text, nullptr, false);
    if (manifest.is_discarded()) {
        changed.unreadable = "it is not valid JSON";
        return changed;
    }
    std::vector<Listed> listed;
    // Entries pushed before a layout fault are dropped with the local list, so paths stays empty.
    if (!ListedFiles(manifest, listed, changed.unreadable)) return changed;

    for (const Listed& file : listed) {
        PathBuffer path(outputFolder.c_str());
        path.Join(file.folder.c_str()).Join(file.file.c_str());
        if (!platform::PathExists(path.Text())) continue;
        if (FileCrc32Text(path.Text()) != file.crc32)
            changed.paths.push_back(file.folder + "/" + file.file);
    }
    return changed;
}
