// Path text: double-byte code pages, and paths as UTF-8 for files that other programs read
// (manifest.json).
#pragma once

#include <string>

namespace platform {

// Whether a byte opens a character of two bytes in the active code page (a double-byte code page
// on Windows; never where paths are UTF-8 or plain bytes).
#ifdef _WIN32
bool IsLeadByte(char byte);
#else
inline bool IsLeadByte(char) { return false; }
#endif

// The UTF-8 form of a path as the system gives it: on Windows the active code page's text is
// converted; elsewhere the bytes are taken as they are (names that are not UTF-8 stay so).
std::string PathToUtf8(const std::string& path);

}  // namespace platform
