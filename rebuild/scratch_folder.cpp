/*
 * Creates a randomly named working folder below platform::TemporaryFolder, tries new names while
 * one is taken, and removes the folder with all its contents in the destructor; operator/ builds
 * paths inside it.
 */
#include "rebuild/scratch_folder.h"

#include "rebuild/pack_error.h"

#include "platform/file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace rebuild {

ScratchFolder::ScratchFolder() {
    const std::string base = platform::TemporaryFolder();
    std::random_device seed;
    std::mt19937 random(seed());
    int error = EEXIST;
    // A name taken by another run is passed over; any other failure is told.
    for (int attempt = 0; attempt < 64 && error == EEXIST; ++attempt) {
        path_ = base + platform::kPathSeparator + "quillmere-pack-" + std::to_string(random());
        error = platform::MakeDirectory(path_.c_str());
    }
    // Still EEXIST after 64 taken names: thrown like any other failure.
    if (error != 0)
        throw PackError("cannot make a working folder in '" + base + "': " + std::strerror(error));
}

ScratchFolder::~ScratchFolder() {
    // Failures to remove are ignored, since a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path_), ignored);
}

std::string ScratchFolder::operator/(const std::string& name) const {
    return path_ + platform::kPathSeparator + name;
}

}  // namespace rebuild
