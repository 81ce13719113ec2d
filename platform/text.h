// Paths as UTF-8 text, for files that other programs read (manifest.json).
#pragma once

#include <string>

namespace platform {

// The UTF-8 form of a path as the system gives it: on Windows the active code page's text is
// converted; elsewhere the bytes are taken as they are (names that are not UTF-8 stay so).
std::string PathToUtf8(const std::string& path);

}  // namespace platform
