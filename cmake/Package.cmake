# The Debian package of the Linux programs: `cpack -G DEB` in the build folder (tools/package).
# The libraries the programs link are found by dpkg-shlibdeps; Qt's platform plugins, which the
# dialog loads at run time, are named here.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION share/doc/quillmere RENAME copyright)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/quillmere)

set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VENDOR "The Quillmere developers")
set(CPACK_PACKAGE_CONTACT "The Quillmere developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Unpacks the data archive, pictures and sounds of a DM cartridge image")
set(CPACK_PACKAGE_DESCRIPTION
  "A dialog (quillmere) and a command line (quillmere-cli) that write every archive item as a raw file, the pictures as BMP or PNG files and the sounds as WAV files.")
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
