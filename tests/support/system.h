// What the tests do to files that differs between systems: links, read-only files.
#pragma once

#include <string>

namespace test {

// Makes a symbolic link at link naming target; false where the system or this user cannot (wine
// and Windows without the privilege make none).
bool MakeSymlink(const std::string& target, const std::string& link, bool folder = false);
// Takes every write permission from the file (the read-only attribute on Windows).
void MakeReadOnly(const std::string& path);
// Whether a read-only file stops this user from writing it: not for root, nor under wine run by
// root.
bool ReadOnlyStopsWriting();

}  // namespace test
