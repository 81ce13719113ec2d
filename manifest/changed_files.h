// Keeping the user's edits: the files that manifest.json of an earlier run lists and that no
// longer hold what that run wrote, found before a new run writes over them.
#pragma once

#include <string>
#include <vector>

// The CRC-32 of a file's bytes as manifest.json writes it, eight lowercase hex digits; empty when
// the file cannot be read whole.
std::string FileCrc32Text(const char* path);

struct ChangedFiles {
    bool manifest = false;   // the folder holds a file named manifest.json
    std::string unreadable;  // why that file could not be read as a manifest; empty when it could
    // Listed files whose bytes differ from their recorded CRC-32, or that cannot be read, as
    // relative paths with '/', in the manifest's order. A listed file that is gone is not among
    // them: writing it again loses nothing.
    std::vector<std::string> paths;
};

// Reads outputFolder/manifest.json, when there is one, and checks every raw item, picture and
// sound file it lists with a CRC-32 (manifests of older runs list none for pictures and sounds).
ChangedFiles FindChangedFiles(const std::string& outputFolder);
