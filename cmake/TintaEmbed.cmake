# tinta_embed(<output.cpp> FILES <file>...)
# Writes a C++ source that defines tinta::files::suppliedFiles() with the
# name and bytes of each file, so the program can lay down its supplied files
# without an installer.  Regenerated when a file changes.
function(tinta_embed output)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DFILES=${ARG_FILES}"
            -P ${PROJECT_SOURCE_DIR}/cmake/TintaEmbedWrite.cmake
    DEPENDS ${ARG_FILES} ${PROJECT_SOURCE_DIR}/cmake/TintaEmbedWrite.cmake
    VERBATIM)
endfunction()
