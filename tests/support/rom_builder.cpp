/*
 * Implements the RomBuilder image edits, the TempDir lifetime and the byte-level file helpers.
 * Item writes a type into the type table and a 16-bit little-endian size into the size table.
 * ItemOffset recomputes placement from those sizes, so items must be sized in order before their
 * offsets are relied on, and ItemBytes uses it to lay the bytes. Put grows the image on demand, so
 * writes beyond the default length work.
 */
#include "tests/support/rom_builder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#ifdef _WIN32
#include <windows.h>
#include <process.h>
#include <random>
#include <string>
#endif

namespace test {

RomBuilder::RomBuilder() {
    // Past both versions' second palette (32 colour words).
    const std::size_t end = kHeader + std::max(kJp.paletteB, kUs.paletteB) + 64;
    bytes_.assign(end, 0);
}

std::uint16_t RomBuilder::StoredSize(std::size_t number) const {
    // The size table holds 16-bit little-endian entries, two bytes per item.
    return static_cast<std::uint16_t>(bytes_[kSizeTable + 2 * number] |
                                      (bytes_[kSizeTable + 2 * number + 1] << 8));
}

RomBuilder& RomBuilder::Item(std::size_t number, std::uint8_t type, std::uint16_t storedSize) {
    bytes_[kTypeTable + number] = type;
    bytes_[kSizeTable + 2 * number] = static_cast<std::uint8_t>(storedSize & 0xFF);
    bytes_[kSizeTable + 2 * number + 1] = static_cast<std::uint8_t>(storedSize >> 8);
    return *this;
}

RomBuilder& RomBuilder::ItemBytes(std::size_t number, std::uint8_t type,
                                  const std::vector<std::uint8_t>& bytes) {
    Item(number, type, static_cast<std::uint16_t>(bytes.size()));
    // Item comes first, since ItemOffset reads this item's size from the table it has just
    // written.
    return Put(ItemOffset(number), bytes);
}

std::size_t RomBuilder::ItemOffset(std::size_t number) const {
    // Items are packed bank by bank, starting at 0x48000 and address 0x8000; any item whose end
    // would reach 0x10000 starts a new bank. Example: sizes 0x100 and 0x8000 give 0x48200 for item
    // 0, then 0x8100 + 0x8000 exceeds the bank, so item 1 goes to 0x50200.
    std::size_t address = 0x8000;
    std::size_t bank = 0x48000;
    std::size_t offset = 0;
    for (std::size_t i = 0; i <= number; ++i) {
        const std::size_t size = StoredSize(i);
        if (address + size >= 0x10000) {
            address = 0x8000;
            bank += 0x8000;
        }
        offset = bank + (address - 0x8000) + kHeader;
        address += size;
    }
    return offset;
}

RomBuilder& RomBuilder::Put(std::size_t fileOffset, const std::vector<std::uint8_t>& bytes) {
    if (bytes_.size() < fileOffset + bytes.size()) bytes_.resize(fileOffset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(fileOffset));
    return *this;
}

RomBuilder& RomBuilder::Colours(std::uint32_t romOffset, const std::vector<std::uint16_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t word : words) {
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    // ROM offsets exclude the copier header, so kHeader is added here.
    return Put(kHeader + romOffset, bytes);
}

RomBuilder& RomBuilder::Truncate(std::size_t length) {
    bytes_.resize(length);
    return *this;
}

RomBuilder& RomBuilder::SizeOfAHeaderedImage() {
    // Rounds the part after the header up to whole banks: 512 + 0x27200 bytes becomes 512 + 5 *
    // 0x8000.
    const std::size_t banks = (bytes_.size() - kHeader + 0x7FFF) / 0x8000;
    bytes_.resize(kHeader + banks * 0x8000, 0);
    return *this;
}

void RomBuilder::WriteTo(const std::string& path) const { WriteFile(path, bytes_); }

TempDir::TempDir() {
#ifdef _WIN32
    // A name no other folder has: the process, a count, and a random part for earlier runs'
    // leftovers.
    static unsigned made = 0;
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::temp_directory_path() /
            ("quillmere-test-" + std::to_string(_getpid()) + "-" + std::to_string(made++) + "-" +
             std::to_string(random() % 100000));
        std::error_code error;
        // The error_code overload is used so a name clash or failure simply moves on to the next
        // try.
        if (std::filesystem::create_directory(candidate, error)) path_ = candidate.string();
    }
    if (path_.empty()) throw std::runtime_error("cannot make a temporary folder");
#else
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillmere-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string then holds the made folder's name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
#endif
}

TempDir::~TempDir() {
    // Errors are collected in error_code and ignored, so the destructor never throws.
    std::error_code error;
    // Tests may leave read-only files or folders behind; make them removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

// A file that cannot be opened throws; an empty file gives an empty vector.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Covers both a failed open and a failed write, since either leaves the stream failed.
    if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
#ifdef _WIN32
    // The path is the active code page's text, as the program under test takes it.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    return std::filesystem::exists(path);
#endif
}

}  // namespace test
