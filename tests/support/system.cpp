/*
 * Platform helpers that let tests find out what the file system allows: making symbolic links,
 * making a file read-only, and checking whether read-only actually stops writes on this machine.
 */
#include "tests/support/system.h"

#include "tests/support/rom_builder.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#ifdef _WIN32
#include <windows.h>
#endif

namespace test {

bool MakeSymlink(const std::string& target, const std::string& link, bool folder) {
#ifdef _WIN32
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (folder) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    // Some systems report success and make nothing: the link must be there afterwards.
    if (!CreateSymbolicLinkA(link.c_str(), target.c_str(), flags)) return false;
    const DWORD attributes = GetFileAttributesA(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    std::error_code error;
    if (folder)
        std::filesystem::create_directory_symlink(target, link, error);
    else
        std::filesystem::create_symlink(target, link, error);
    // Failure is returned, not thrown, so a test can check the result and skip when links are
    // unavailable.
    return !error;
#endif
}

void MakeReadOnly(const std::string& path) {
    using std::filesystem::perms;
    // Replace leaves read only, so write is dropped for everyone; on a folder it also drops the
    // search bit.
    std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read,
                                 std::filesystem::perm_options::replace);
}

// Permissions are not always enforced, for instance for root; the probe tells tests whether a
// read-only case can be checked.
bool ReadOnlyStopsWriting() {
    TempDir dir;
    const std::string path = dir / "probe";
    WriteFile(path, {1});
    MakeReadOnly(path);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    return !out.is_open();
}

}  // namespace test
