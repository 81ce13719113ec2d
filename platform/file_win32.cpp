#include "platform/file.h"
#include "platform/text.h"

#include <windows.h>
#include <cerrno>
#include <fcntl.h>
#include <io.h>

// Opening files and looking at folders with Win32 calls. Paths are text in the active code page,
// so every call is the narrow (A) one. System errors are turned into the errno numbers that the
// rest of the program and its messages use on every system.
namespace platform {

namespace {

int ErrnoFromWin32(DWORD error) {
    switch (error) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

int LastErrno() {
    const int error = ErrnoFromWin32(GetLastError());
    return error ? error : EIO;
}

// The identity of an open file: its volume's serial number and its index on that volume. Two
// handles of one file (by any name or hard link) give the same pair.
struct Identity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    DWORD attributes = 0;
};

bool Describe(HANDLE handle, Identity& identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return false;
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.attributes = info.dwFileAttributes;
    return true;
}

}  // namespace

bool File::OpenForReading(const char* path) {
    Close();
    detail::CopyPathText(path_, sizeof path_, path);
    if (!path) {
        openError_ = ENOENT;
        return false;
    }
    // Others may read the image while it is open but not write it.
    HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        openError_ = LastErrno();
        // A folder is refused with "access denied"; tell it as what it is.
        const DWORD attributes = GetFileAttributesA(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            openError_ = EISDIR;
        return false;
    }
    Identity identity;
    const bool described = Describe(handle, identity);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        openError_ = EMFILE;
        CloseHandle(handle);
        return false;
    }
    if (!Adopt(fd, "rb")) return false;
    if (described) StartReading(identity.volume, identity.index);
    return true;
}

bool File::CreateForWriting(const char* path) {
    Close();
    detail::CopyPathText(path_, sizeof path_, path);
    if (!path) {
        openError_ = ENOENT;
        return false;
    }
    // Links in the file's place are opened as themselves, never followed: a link there is
    // refused (ELOOP) so that no output lands outside the folder. Links among the folders above
    // it are followed. A file made new cannot be one this process reads, so a fresh output
    // folder costs one open per file.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE handle =
        CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD created = GetLastError();
        if (created != ERROR_FILE_EXISTS && created != ERROR_ALREADY_EXISTS) {
            openError_ = ErrnoFromWin32(created);
            if (!openError_) openError_ = EIO;
            return false;
        }
        // The file exists. Look at what it is through a handle that asks for no data, which
        // even a file held without sharing allows: the image this process reads is refused
        // (EBUSY) and left as it is, under any name, and so is a link or a folder.
        HANDLE probe = CreateFileA(
            path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
            nullptr);
        if (probe == INVALID_HANDLE_VALUE) {
            openError_ = LastErrno();
            return false;
        }
        Identity found;
        const bool described = Describe(probe, found);
        CloseHandle(probe);
        if (!described) {
            openError_ = LastErrno();
            return false;
        }
        if (found.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            openError_ = ELOOP;
            return false;
        }
        if (found.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            openError_ = EISDIR;
            return false;
        }
        if (IsBeingRead(found.volume, found.index)) {
            openError_ = EBUSY;
            return false;
        }
        handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags,
                             nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            openError_ = LastErrno();
            return false;
        }
        // Emptied only once it is known to be the same plain file that was looked at: one put
        // in its place since is refused like the first.
        Identity opened;
        if (!Describe(handle, opened) || opened.volume != found.volume ||
            opened.index != found.index || (opened.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            CloseHandle(handle);
            openError_ = ELOOP;
            return false;
        }
        if (!SetEndOfFile(handle)) {
            openError_ = LastErrno();
            CloseHandle(handle);
            return false;
        }
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        openError_ = EMFILE;
        CloseHandle(handle);
        return false;
    }
    return Adopt(fd, "wb");
}

bool File::Adopt(int fd, const char* mode) {
    stream_ = _fdopen(fd, mode);
    if (!stream_) {
        openError_ = errno ? errno : EMFILE;
        _close(fd);
        return false;
    }
    openError_ = 0;
    std::setvbuf(stream_, buffer_, _IOFBF, sizeof buffer_);
    return true;
}

std::int64_t File::Size() const {
    if (!stream_) return -1;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_)));
    if (handle == INVALID_HANDLE_VALUE) return -1;
    // A pipe or a device has no size, as on the other systems.
    if (GetFileType(handle) != FILE_TYPE_DISK) return 0;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(handle, &size)) return -1;
    return static_cast<std::int64_t>(size.QuadPart);
}

bool IsDirectory(const char* path) {
    const DWORD attributes = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string CurrentDirectory() {
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    if (size == 0) return {};
    std::string path(size, '\0');
    const DWORD length = GetCurrentDirectoryA(size, path.data());
    if (length == 0 || length >= size) return {};
    path.resize(length);
    return path;
}

bool PathExists(const char* path) {
    return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

int MakeDirectory(const char* path) {
    if (!path) return ENOENT;
    if (CreateDirectoryA(path, nullptr)) return 0;
    return LastErrno();
}

bool SameFile(const char* first, const char* second) {
    if (!first || !second) return false;
    auto identify = [](const char* path, Identity& identity) {
        // Opened for no data, with every sharing mode, following links: any file can be looked at.
        HANDLE handle = CreateFileA(path, FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        const bool described = Describe(handle, identity);
        CloseHandle(handle);
        return described;
    };
    Identity a;
    Identity b;
    return identify(first, a) && identify(second, b) && a.volume == b.volume && a.index == b.index;
}

int RenameOver(const char* from, const char* to) {
    if (!from || !to) return ENOENT;
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    return LastErrno();
}

int RemoveFile(const char* path) {
    if (!path) return ENOENT;
    if (DeleteFileA(path)) return 0;
    return LastErrno();
}

std::string TemporaryFolder() {
    char folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length > MAX_PATH) return ".";
    std::string text(folder, length);
    // GetTempPath ends the folder with a backslash.
    if (text.size() > 3 && text.back() == '\\') text.pop_back();
    return text;
}

bool IsLeadByte(char byte) { return IsDBCSLeadByte(static_cast<BYTE>(byte)) != 0; }

std::string PathToUtf8(const std::string& path) {
    if (path.empty()) return path;
    const int size = static_cast<int>(path.size());
    const int wide = MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0);
    if (wide <= 0) return path;
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), size, text.data(), wide);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return path;
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace platform
