#include "platform/file.h"

#include <cerrno>
#include <cstring>

// What both systems share: the error text, the list of files being read, seek, read and close.
// file_posix.cpp and file_win32.cpp open the files and look at folders.
namespace platform {

void detail::CopyPathText(char* target, std::size_t capacity, const char* text) {
    std::snprintf(target, capacity, "%s", text ? text : "");
}

FileError::FileError(const char* operation, const char* path, int error) : error_(error) {
    detail::CopyPathText(path_, sizeof path_, path);
    std::snprintf(message_, sizeof message_, "%s failed on %s: %s", operation, path_,
                  error ? std::strerror(error) : "unknown error");
}

File::~File() { Close(); }

File* File::firstReading_ = nullptr;

void File::StartReading(std::uint64_t device, std::uint64_t inode) {
    reading_ = true;
    device_ = device;
    inode_ = inode;
    nextReading_ = firstReading_;
    firstReading_ = this;
}

void File::StopReading() {
    if (!reading_) return;
    for (File** link = &firstReading_; *link; link = &(*link)->nextReading_) {
        if (*link == this) {
            *link = nextReading_;
            break;
        }
    }
    reading_ = false;
    nextReading_ = nullptr;
}

bool File::IsBeingRead(std::uint64_t device, std::uint64_t inode) {
    for (const File* file = firstReading_; file; file = file->nextReading_)
        if (file->device_ == device && file->inode_ == inode) return true;
    return false;
}

namespace {

// 64-bit stream positions on both systems.
std::int64_t Tell(std::FILE* stream) {
#ifdef _WIN32
    return _ftelli64(stream);
#else
    return ftello(stream);
#endif
}

bool SeekTo(std::FILE* stream, std::int64_t offset) {
#ifdef _WIN32
    return _fseeki64(stream, offset, SEEK_SET) == 0;
#else
    return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace

void File::Seek(std::int64_t offset) {
    if (offset >= 0 && offset < missingPrefix_) throw FileError("seek", path_, EINVAL);
    offset -= missingPrefix_;
    // Most seeks of a run land where the stream already stands (the next item, the next record);
    // those need no system call. A stream at its end still seeks, which clears the end mark.
    if (stream_ && offset >= 0 && !std::feof(stream_) && Tell(stream_) == offset) return;
    if (!stream_ || offset < 0 || !SeekTo(stream_, offset))
        throw FileError("seek", path_, stream_ ? errno : EBADF);
#ifdef _WIN32
    // Windows' C library may keep the end mark over a seek; a read error, if any, stays told.
    if (std::feof(stream_) && !std::ferror(stream_)) std::clearerr(stream_);
#endif
}

bool File::ReachedEnd() const { return stream_ && std::feof(stream_); }

std::size_t File::Read(void* buffer, std::size_t count) {
    if (!stream_) throw FileError("read", path_, EBADF);
    std::size_t got = std::fread(buffer, 1, count, stream_);
    if (got < count && std::ferror(stream_)) throw FileError("read", path_, errno);
    return got;
}

void File::ThrowIfReadFailed() const {
    if (stream_ && std::ferror(stream_)) throw FileError("read", path_, errno ? errno : EIO);
}

bool File::Close() {
    StopReading();
    missingPrefix_ = 0;
    if (!stream_) return true;
    bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return closed;
}

}  // namespace platform
