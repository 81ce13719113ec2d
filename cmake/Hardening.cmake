# Release builds (Release, RelWithDebInfo) on Linux take Debian's hardening flags as dpkg-buildflags
# gives them with every hardening feature on: _FORTIFY_SOURCE, the stack protector, format checks,
# and a read-only relocation table bound at start-up (relro, now). The build type keeps its own -g
# and -O; the sanitizer and fuzz builds turn this off, as fortified calls hide reads from them.
option(QUILLMERE_HARDENING "Use dpkg-buildflags' hardening flags in release builds" ON)
if(NOT QUILLMERE_HARDENING)
  return()
endif()
find_program(QUILLMERE_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QUILLMERE_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found: release builds without Debian's hardening flags")
  return()
endif()

function(quillmere_buildflags variable out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${QUILLMERE_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

quillmere_buildflags(CPPFLAGS cppflags)
quillmere_buildflags(CXXFLAGS cxxflags)
quillmere_buildflags(LDFLAGS ldflags)
set(release "$<CONFIG:Release,RelWithDebInfo>")
add_compile_options("$<${release}:${cppflags};${cxxflags}>")
add_link_options("$<${release}:${ldflags}>")
