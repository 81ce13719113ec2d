// What a program tells of its build under --version: the compiler that made it, and the form of a
// library's version that names the one it runs with and, when it differs, the one it was built
// against.
#pragma once

#include <string>

inline std::string CompilerDescription() {
#define QUILLMERE_STRINGIFY(x) #x
#define QUILLMERE_VERSION_OF(major, minor, patch) \
    QUILLMERE_STRINGIFY(major) "." QUILLMERE_STRINGIFY(minor) "." QUILLMERE_STRINGIFY(patch)
#if defined(__clang__)
    return "Clang " QUILLMERE_VERSION_OF(__clang_major__, __clang_minor__, __clang_patchlevel__);
#elif defined(__GNUC__)
    return "GCC " QUILLMERE_VERSION_OF(__GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
#else
    return "an unknown compiler";
#endif
#undef QUILLMERE_VERSION_OF
#undef QUILLMERE_STRINGIFY
}

// "libpng 1.6.39", or "libpng 1.6.40 (built against 1.6.39)" when the shared library loaded is
// not the one whose headers the program was compiled with.
inline std::string LibraryDescription(const std::string& name, const std::string& running,
                                      const std::string& builtAgainst) {
    std::string text = name + " " + running;
    if (running != builtAgainst) text += " (built against " + builtAgainst + ")";
    return text;
}
