// Fixed-size paths. Every folder and file name of a run is composed in a PathBuffer, which never
// grows past 260 bytes: appends stop at the end of the buffer.
#pragma once

#include "platform/file.h"

#include <cstddef>

class PathBuffer {
public:
    static constexpr std::size_t kMaxLength = 260;
    static constexpr char kSeparator = platform::kPathSeparator;
    // A character that ends a folder's name in a path the user typed: the system's separator, or
    // the slash that every system also takes.
    static constexpr bool IsSeparator(char c) { return c == '/' || c == kSeparator; }

    PathBuffer();
    // Copies at most the first 260 bytes of text, never half a character of a double-byte code
    // page; null gives an empty buffer.
    explicit PathBuffer(const char* text);

    // Appends text with no separator, cut at the buffer's end.
    void Append(const char* text);
    // Appends a separator unless the text already ends with one (a character, not the second byte
    // of a double-byte character), then the name.
    PathBuffer& Join(const char* name);

    // Whether the last character is the separator (not the second byte of a double-byte one).
    bool EndsWithSeparator() const;

    const char* Text() const { return bytes_; }
    std::size_t Length() const;

private:
    char bytes_[kMaxLength + 1];
};

static_assert(sizeof(PathBuffer) == PathBuffer::kMaxLength + 1);

// What EnsureFolder found: true when the path is a directory after the call, otherwise the
// system's error number tells why not.
struct FolderResult {
    int error = 0;
    explicit operator bool() const { return error == 0; }
};

// An existing directory, or one just created (only the last component is created). An existing
// file of that name gives ENOTDIR.
FolderResult EnsureFolder(const char* path);
