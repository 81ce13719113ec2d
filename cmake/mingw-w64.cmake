# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix). Every
# program links the C and C++ runtimes and winpthread statically, so each .exe runs with no DLL
# beside it. Tests run through wine (cmake/WineEmulator.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILLMERE_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${QUILLMERE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLMERE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLMERE_MINGW_TRIPLE}-windres)

# Libraries and headers of the target come from the mingw sysroot and from the folder of the
# Windows libraries that tools/windows-deps makes; programs are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLMERE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# zlib's static library, not the import library beside it in the sysroot.
set(ZLIB_USE_STATIC_LIBS ON)

# The libraries that tools/windows-deps builds for the target.
if(NOT QUILLMERE_WINDOWS_DEPS)
  get_filename_component(QUILLMERE_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build-win/deps" ABSOLUTE)
endif()
set(QUILLMERE_WINDOWS_DEPS "${QUILLMERE_WINDOWS_DEPS}" CACHE PATH "Libraries built for Windows by tools/windows-deps")
list(APPEND CMAKE_FIND_ROOT_PATH "${QUILLMERE_WINDOWS_DEPS}")
