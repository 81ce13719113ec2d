# The manual pages, quillmere-cli(1) and quillmere(1), made by help2man from the programs' own
# --help at build time, so that every option they gain is in the page. man/*.h2m adds what --help
# does not carry (exit status, files, examples); man/help-with-commands.sh adds each command's
# --help to quillmere-cli's. The bash completion of quillmere-cli is installed beside them.
install(FILES ${PROJECT_SOURCE_DIR}/cli/quillmere-cli.bash
  DESTINATION share/bash-completion/completions RENAME quillmere-cli)

find_program(QUILLMERE_HELP2MAN help2man)
if(NOT QUILLMERE_HELP2MAN)
  message(STATUS "help2man not found: no manual pages (tools/install-deps installs it)")
  return()
endif()

# The page of PROGRAM (a target), its NAME line SUMMARY; a target PROGRAM-manual builds it with
# the programs, gzip'd for installing.
function(quillmere_manual program summary)
  set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
  set(include ${PROJECT_SOURCE_DIR}/man/${program}.h2m)
  set(help ${PROJECT_SOURCE_DIR}/man/help-with-commands.sh)
  add_custom_command(OUTPUT ${page} ${page}.gz
    COMMAND ${QUILLMERE_HELP2MAN} --no-info --section=1 "--name=${summary}"
      "--version-string=${program} ${PROJECT_VERSION}" --include=${include} --output=${page}
      "bash '${help}' '$<TARGET_FILE:${program}>'"
    COMMAND gzip -9 -n -f -k ${page}
    DEPENDS ${program} ${include} ${help}
    COMMENT "Writing the manual page ${program}.1"
    VERBATIM)
  add_custom_target(${program}-manual ALL DEPENDS ${page} ${page}.gz)
  install(FILES ${page}.gz DESTINATION share/man/man1)
endfunction()

quillmere_manual(quillmere-cli "unpack the items, pictures and sounds of a DM cartridge image")
if(TARGET quillmere)
  quillmere_manual(quillmere "the dialog that unpacks a DM cartridge image")
endif()
