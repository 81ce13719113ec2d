// Small stand-ins for the operating system services the extraction needs: a binary file object
// with absolute seek, counted read and a byte stream that share one position, and folder tests.
// POSIX systems and Windows each have their own side (file_posix.cpp, file_win32.cpp); errors are
// errno numbers on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

namespace platform {

// The system's folder separator: the backslash on Windows, the slash elsewhere.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// One byte from or to a stream without the per-call lock: one thread runs an extraction, so the
// lock buys nothing. EOF when none can be had or the write failed.
inline int GetByteUnlocked(std::FILE* stream) {
#ifdef _WIN32
    return _getc_nolock(stream);
#else
    return getc_unlocked(stream);
#endif
}
inline int PutByteUnlocked(int byte, std::FILE* stream) {
#ifdef _WIN32
    return _putc_nolock(byte, stream);
#else
    return putc_unlocked(byte, stream);
#endif
}

// Raised by File when a seek fails or a read fails for a reason other than the end of the file.
// The extraction code lets it pass; the front ends catch it and tell the user.
class FileError : public std::exception {
public:
    FileError(const char* operation, const char* path, int error);

    const char* what() const noexcept override { return message_; }
    const char* Path() const noexcept { return path_; }
    int Error() const noexcept { return error_; }

private:
    char path_[512];
    char message_[768];
    int error_;
};

// A file opened for binary reading or writing over one std::FILE stream. Seek, Read and the
// stream itself all move the same position. Destruction closes the file.
class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file for reading. A directory is refused. On failure returns false and
    // keeps the system's error number.
    bool OpenForReading(const char* path);
    // Creates or truncates a file for writing. A file that a File of this process holds open for
    // reading is refused (EBUSY) and left as it is: an output named like the image, or a hard
    // link to it, would otherwise be emptied while the run reads the image. A symbolic link in
    // the file's place is not followed but refused (ELOOP); links among its folders are followed.
    bool CreateForWriting(const char* path);

    bool IsOpen() const { return stream_ != nullptr; }
    int OpenError() const { return openError_; }

    // Offsets given to Seek count this many bytes in front of the file that it lacks: an image
    // without its copier header is read with the offsets of one that has it. A seek into the
    // missing bytes raises FileError (EINVAL). Set once after opening; 0 by default.
    void SetMissingPrefix(std::int64_t bytes) { missingPrefix_ = bytes; }
    std::int64_t MissingPrefix() const { return missingPrefix_; }

    // The file's size in bytes as the system gives it (0 for a pipe); -1 when it cannot tell.
    std::int64_t Size() const;

    // Moves to an absolute offset from the start of the file; raises FileError on failure.
    void Seek(std::int64_t offset);
    // Reads up to count bytes and returns how many arrived (fewer at the end of the file);
    // raises FileError on a read error.
    std::size_t Read(void* buffer, std::size_t count);
    // The stream, for byte-at-a-time reading and writing. Its reads give no error of their own:
    // after a byte stream over it gave -1, ThrowIfReadFailed tells a failed read from the end.
    std::FILE* Stream() const { return stream_; }
    // Raises FileError when a read of the stream failed for a reason other than the end of the
    // file; does nothing otherwise.
    void ThrowIfReadFailed() const;
    // True when a read since the last Seek met the end of the file.
    bool ReachedEnd() const;

    // Closes the file; false when the close reported an error (buffered data not written).
    bool Close();

    // Every stream gets this object's own buffer: the C library then neither allocates one nor
    // asks the file system for a block size, and a whole output file of the usual size leaves in
    // one write.
    static constexpr std::size_t kBufferSize = 16 * 1024;

private:
    // Wraps an open descriptor in this object's stream with its own buffer; closes it on failure.
    bool Adopt(int fd, const char* mode);

    // Files open for reading form a list through their objects, so that no file is created over
    // one of them; it needs no allocation and the extraction runs on one thread.
    void StartReading(std::uint64_t device, std::uint64_t inode);
    void StopReading();
    static bool IsBeingRead(std::uint64_t device, std::uint64_t inode);

    std::FILE* stream_ = nullptr;
    bool reading_ = false;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    File* nextReading_ = nullptr;
    static File* firstReading_;
    char buffer_[kBufferSize];
    char path_[512] = {};
    int openError_ = 0;
    std::int64_t missingPrefix_ = 0;
};

// Copies a path into a fixed field, cut at its size; null gives an empty text.
namespace detail {
void CopyPathText(char* target, std::size_t capacity, const char* text);
}

// True when the path names an existing directory.
bool IsDirectory(const char* path);
// The process's current directory; empty when it cannot be told.
std::string CurrentDirectory();
// True when the path names anything that exists.
bool PathExists(const char* path);
// Creates one directory (the last component only); 0, or the system's error number when it could
// not be created.
int MakeDirectory(const char* path);

// True when both paths name one existing file, by any name or link: the same device and inode
// (volume and file index on Windows). False when either cannot be looked at.
bool SameFile(const char* first, const char* second);
// Renames a file over another in one step, replacing it when it exists; 0, or the system's error
// number. Both lie in one folder for the callers, so the step never copies.
int RenameOver(const char* from, const char* to);
// Removes a file; 0, or the system's error number.
int RemoveFile(const char* path);
// The system's folder for temporary files.
std::string TemporaryFolder();

}  // namespace platform
