# The extraction core is built as one static library per layer, each linked only to the layers
# below it. A layer also compiles against a view of the source tree that holds only itself and
# those layers (links in the build folder), so an include of a higher layer fails to build.
function(quillmere_layer target)
  cmake_parse_arguments(LAYER "" "" "SOURCES;SEES;LINKS" ${ARGN})
  set(view ${PROJECT_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${view})
  foreach(dir IN LISTS LAYER_SEES)
    if(NOT EXISTS ${view}/${dir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${view}/${dir} SYMBOLIC)
    endif()
  endforeach()
  add_library(${target} STATIC ${LAYER_SOURCES})
  target_include_directories(${target} PUBLIC ${view})
  if(LAYER_LINKS)
    target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
  endif()
  set_property(TARGET ${target} PROPERTY QUILLMERE_LAYER_VIEW ${view})
endfunction()
