// A private folder below the system's temporary folder for the extractions a pack runs (the
// stages read Raw/ back from disk, so they need one). Removed with everything in it when the
// object goes, whether the pack succeeded or not.
#pragma once

#include <string>

namespace rebuild {

class ScratchFolder {
public:
    // Throws PackError when no folder can be made there.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    // A path below the folder.
    std::string operator/(const std::string& name) const;

private:
    std::string path_;
};

}  // namespace rebuild
