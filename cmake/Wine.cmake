# Windows programs built here run under wine: tests, test discovery and custom commands all go
# through build-folder/wine-run. Its prefix lives in the build folder and is made on first use.
find_program(QUILLMERE_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT QUILLMERE_WINE)
  message(WARNING "wine not found: the Windows tests cannot run (tools/install-deps --windows)")
  set(QUILLMERE_WINE wine)
endif()
set(QUILLMERE_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE @ONLY)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()
