# The Debian package of the Linux programs: `cpack -G DEB` in the build folder (tools/package).
# The libraries the programs link are found by dpkg-shlibdeps; Qt's platform plugins, which the
# dialog loads at run time, are named here. lintian holds it to Debian's rules (tools/package).
set(QUILLMERE_DOC share/doc/quillmere)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${QUILLMERE_DOC} RENAME copyright)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${QUILLMERE_DOC})
# The pages README links to, with their pictures and the manifest's schema.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${QUILLMERE_DOC}/docs)
# A native package's changelog, compressed without a time stamp as Debian's tools do.
set(QUILLMERE_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${QUILLMERE_CHANGELOG}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${QUILLMERE_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(quillmere-changelog ALL DEPENDS ${QUILLMERE_CHANGELOG})
install(FILES ${QUILLMERE_CHANGELOG} DESTINATION ${QUILLMERE_DOC})

# A stripped install (cpack's) also drops the sections the programs do not need to run, as
# dh_strip does: the compiler's .comment and the .note sections other than the build id.
install(CODE "set(QUILLMERE_STRIP \"${CMAKE_STRIP}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program quillmere quillmere-cli)
      set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${program}")
      if(EXISTS "${path}")
        execute_process(COMMAND "${QUILLMERE_STRIP}" --remove-section=.comment --remove-section=.note
          "${path}" COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()
]])

set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VENDOR "The Quillmere developers")
set(CPACK_PACKAGE_CONTACT "The Quillmere developers <quillmere@users.noreply.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "unpack the archive, pictures and sounds of a DM cartridge image")
# Lines of at most 79 columns; an empty line stands between paragraphs.
set(CPACK_PACKAGE_DESCRIPTION [[
Quillmere unpacks the assets of the SNES game DM from a cartridge image,
with or without its 512-byte copier header: every item of the game's data
archive as a raw file, its pictures as 16-colour BMP or indexed PNG files with
the game's own sizes and palettes, and its sound samples decoded into WAV
files. A manifest.json can record every file written.

The package holds a dialog (quillmere) and a command line (quillmere-cli)
whose info command tells what an image is: its form, cartridge header,
checksum and game version. The image is only read, never changed.]])
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(QUILLMERE_BUILD_APP)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/dist)
include(CPack)
