/*
 * Runs a program synchronously, with stdin read from the null device and stdout and stderr
 * redirected to files in a TempDir; the texts are read back after the program ends. On Windows it
 * builds a quoted command line for CreateProcessA and passes inheritable file handles. Elsewhere
 * it hands a single-quoted command with redirections to the shell through std::system. On both
 * platforms, a timeout is reported as status 124.
 */
#include "tests/support/process.h"

#include "tests/support/rom_builder.h"

#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace test {

namespace {

// ReadFile throws if the file is missing, so a run whose output file was never made fails here.
std::string ReadText(const std::string& path) {
    std::vector<std::uint8_t> bytes = ReadFile(path);
    std::string text(bytes.begin(), bytes.end());
#ifdef _WIN32
    // A Windows program's text output ends its lines with CR LF; read it as text mode would.
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lines += text[i];
    text = std::move(lines);
#endif
    return text;
}

#ifdef _WIN32

// One argument as the C runtime splits a command line: in double quotes, with backslashes
// doubled only before a quote.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
        } else if (c == '"') {
            // A quote with no backslashes before it becomes \", so the runtime keeps it in the
            // argument rather than ending the argument there.
            quoted.append(2 * backslashes + 1, '\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        quoted += c;
    }
    // Trailing backslashes are doubled, so the closing quote is not read as escaped.
    quoted.append(backslashes, '\\');
    return quoted + "\"";
}

HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
    // The true bInheritHandle lets the child, started with handle inheritance, use these handles
    // as its standard streams.
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

#else

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // Inside single quotes nothing is special except the quote itself, which becomes close,
    // escaped quote, reopen: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

#endif

}  // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    return RunProgramWithin(0, program, arguments);
}

ProcessResult RunProgramWithin(int seconds, const std::string& program,
                               const std::vector<std::string>& arguments) {
    // Holds the output files; it is removed with them when this function returns, after the texts
    // are read.
    TempDir dir;
    std::string command = Quoted(program);
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    ProcessResult result;
#ifdef _WIN32
    HANDLE in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = Inheritable(dir / "out", GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = Inheritable(dir / "err", GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // A start that fails is tried again a few times: wine under load now and then refuses one.
    DWORD startError = 0;
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) Sleep(200);
        // CreateProcessA needs a writable command line, which command.data() provides.
        started = CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                 nullptr, nullptr, &startup, &process) != 0;
        if (!started) startError = GetLastError();
    }
    if (started) {
        const DWORD wait = seconds > 0 ? static_cast<DWORD>(seconds) * 1000 : INFINITE;
        DWORD code = 0;
        if (WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT) {
            // After termination it waits again, so the files are complete before they are read.
            TerminateProcess(process.hProcess, 124);
            WaitForSingleObject(process.hProcess, INFINITE);
            result.status = 124;
        } else if (GetExitCodeProcess(process.hProcess, &code)) {
            result.status = static_cast<int>(code);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE handle : {in, out, err})
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
#else
    if (seconds > 0) command = "timeout " + std::to_string(seconds) + " " + command;
    command += " </dev/null >" + Quoted(dir / "out") + " 2>" + Quoted(dir / "err");
    const int raw = std::system(command.c_str());
    // A shell failure or a signal death leaves the status at -1; coreutils timeout exits with 124
    // when it ends the program.
    if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
#endif
    result.out = ReadText(dir / "out");
    result.err = ReadText(dir / "err");
#ifdef _WIN32
    // The status stays -1 when the program never started, and err records why.
    if (!started) result.err += "CreateProcess failed: error " + std::to_string(startError) + "\n";
#endif
    return result;
}

}  // namespace test
