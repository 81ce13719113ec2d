#include "platform/shell.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#ifndef _WIN32
extern char** environ;
#endif

namespace platform {

#ifdef _WIN32

int OpenInFileManager(const char* folder) {
    // Values above 32 mean success; the others are error codes of their own.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", folder, nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return 0;
    return result == SE_ERR_FNF || result == SE_ERR_PNF ? ENOENT : EINVAL;
}

#else

int OpenInFileManager(const char* folder) {
    // xdg-open may stay until the file manager it started ends, so a shell starts it in the
    // background and leaves at once; the dialog waits only for that shell. The folder travels as
    // an argument, never as part of the script, so no character in it means anything to the shell.
    static const char kScript[] =
        "command -v xdg-open >/dev/null 2>&1 || exit 127\n"
        "case $1 in -*) set -- \"./$1\" ;; esac\n"  // not to be read as an option
        "xdg-open \"$1\" </dev/null >/dev/null 2>&1 &\n";
    const char* const arguments[] = {"/bin/sh", "-c", kScript, "quillmere-open", folder, nullptr};
    pid_t child = 0;
    if (const int error = posix_spawn(&child, arguments[0], nullptr, nullptr,
                                      const_cast<char* const*>(arguments), environ))
        return error;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return errno;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return ENOENT;
    return EIO;
}

#endif

}  // namespace platform
