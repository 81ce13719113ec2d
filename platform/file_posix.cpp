#include "platform/file.h"
#include "platform/text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Opening files and looking at folders with POSIX calls.
namespace platform {

bool File::OpenForReading(const char* path) {
    Close();
    detail::CopyPathText(path_, sizeof path_, path);
    // A plain open of a named pipe waits for a writer, for ever if none comes. Opened without
    // waiting, a pipe is taken at once and fails at its first seek like any stream that cannot
    // seek; reads wait as usual again once the file is open.
    errno = 0;
    const int fd = path ? ::open(path, O_RDONLY | O_NONBLOCK) : -1;
    if (fd < 0) {
        openError_ = errno ? errno : ENOENT;
        return false;
    }
    // A directory opens too and only the first read fails; refuse it here so that an image path
    // naming a folder is reported like any other file that cannot be opened.
    struct stat info;
    const bool described = fstat(fd, &info) == 0;
    if (described && S_ISDIR(info.st_mode)) {
        ::close(fd);
        openError_ = EISDIR;
        return false;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!Adopt(fd, "rb")) return false;
    if (described) StartReading(info.st_dev, info.st_ino);
    return true;
}

bool File::CreateForWriting(const char* path) {
    Close();
    detail::CopyPathText(path_, sizeof path_, path);
    errno = 0;
    // A file made new cannot be one this process reads, so a fresh output folder costs one open
    // per file. Only a file that already exists is looked at before it is truncated. A symbolic
    // link where the file goes is refused (ELOOP), so that no output lands outside the folder;
    // links among the folders above it are followed.
    int fd = path ? ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666) : -1;
    if (fd < 0 && errno == EEXIST) {
        struct stat info;
        if (firstReading_ && lstat(path, &info) == 0 && IsBeingRead(info.st_dev, info.st_ino)) {
            openError_ = EBUSY;
            return false;
        }
        fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
    }
    if (fd < 0) {
        openError_ = errno ? errno : ENOENT;
        return false;
    }
    return Adopt(fd, "wb");
}

bool File::Adopt(int fd, const char* mode) {
    stream_ = fdopen(fd, mode);
    if (!stream_) {
        openError_ = errno;
        ::close(fd);
        return false;
    }
    openError_ = 0;
    std::setvbuf(stream_, buffer_, _IOFBF, sizeof buffer_);
    return true;
}

std::int64_t File::Size() const {
    struct stat info;
    if (!stream_ || fstat(fileno(stream_), &info) != 0) return -1;
    return S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : 0;
}

bool IsDirectory(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string CurrentDirectory() {
    std::string path(256, '\0');
    while (!getcwd(path.data(), path.size())) {
        if (errno != ERANGE) return {};
        path.resize(path.size() * 2);
    }
    path.resize(std::strlen(path.c_str()));
    return path;
}

bool PathExists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

int MakeDirectory(const char* path) {
    if (path && mkdir(path, 0777) == 0) return 0;
    return path && errno ? errno : ENOENT;
}

bool SameFile(const char* first, const char* second) {
    struct stat a;
    struct stat b;
    return first && second && stat(first, &a) == 0 && stat(second, &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int RenameOver(const char* from, const char* to) {
    if (from && to && std::rename(from, to) == 0) return 0;
    return from && to && errno ? errno : ENOENT;
}

int RemoveFile(const char* path) {
    if (path && ::unlink(path) == 0) return 0;
    return path && errno ? errno : ENOENT;
}

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && folder[0] ? folder : "/tmp";
}

std::string PathToUtf8(const std::string& path) { return path; }

}  // namespace platform
