#include "base/path_buffer.h"

#include "platform/file.h"
#include "platform/text.h"

#include <cerrno>
#include <cstring>

PathBuffer::PathBuffer() { std::memset(bytes_, 0, sizeof bytes_); }

PathBuffer::PathBuffer(const char* text) {
    std::memset(bytes_, 0, sizeof bytes_);
    if (!text) return;
    // The cut never splits a character of a double-byte code page: one whose second byte would
    // fall past the end is left out whole. Elsewhere it is a cut by bytes.
    std::size_t i = 0;
    while (i < kMaxLength && text[i] != '\0') {
        if (platform::IsLeadByte(text[i]) && text[i + 1] != '\0') {
            if (i + 1 >= kMaxLength) break;
            bytes_[i] = text[i];
            ++i;
        }
        bytes_[i] = text[i];
        ++i;
    }
}

std::size_t PathBuffer::Length() const { return ::strnlen(bytes_, kMaxLength); }

void PathBuffer::Append(const char* text) {
    std::size_t end = Length();
    while (*text != '\0' && end < kMaxLength) bytes_[end++] = *text++;
    bytes_[end] = '\0';
}

bool PathBuffer::EndsWithSeparator() const {
    // Walked by characters: in a double-byte code page the second byte of a character may have
    // the separator's value without being one.
    bool separator = false;
    for (std::size_t i = 0; i < kMaxLength && bytes_[i] != '\0'; ++i) {
        separator = false;
        if (platform::IsLeadByte(bytes_[i]) && bytes_[i + 1] != '\0')
            ++i;
        else
            separator = bytes_[i] == kSeparator;
    }
    return separator;
}

PathBuffer& PathBuffer::Join(const char* name) {
    if (!EndsWithSeparator()) {
        const char separator[] = {kSeparator, '\0'};
        Append(separator);
    }
    Append(name);
    return *this;
}

FolderResult EnsureFolder(const char* path) {
    if (platform::IsDirectory(path)) return {};
    if (platform::PathExists(path)) return {ENOTDIR};  // a file of that name is in the way
    return {platform::MakeDirectory(path)};
}
