# Sources generated from data files at build time, so the program needs no
# installer and reads no data file it was built with.  Each is written again
# when one of its files or its script changes.

# tinta_generate(<output.cpp> SCRIPT <script.cmake> VARIABLE <name> VALUES <value>...
#                DEPENDS <file>...)
# Runs the script in CMake's script mode with -DOUTPUT=<output.cpp> and
# -D<name>=<values> (a list).
function(tinta_generate output)
  cmake_parse_arguments(ARG "" "SCRIPT;VARIABLE" "VALUES;DEPENDS" ${ARGN})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-D${ARG_VARIABLE}=${ARG_VALUES}" -P ${ARG_SCRIPT}
    DEPENDS ${ARG_DEPENDS} ${ARG_SCRIPT}
    VERBATIM)
endfunction()

# tinta_embed(<output.cpp> FILES <file>...)
# Defines tinta::files::suppliedFiles() with the name and bytes of each file,
# so the program can lay down its supplied files.
function(tinta_embed output)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  tinta_generate(${output} SCRIPT ${PROJECT_SOURCE_DIR}/cmake/TintaEmbedWrite.cmake
                 VARIABLE FILES VALUES ${ARG_FILES} DEPENDS ${ARG_FILES})
endfunction()

# tinta_embed_tables(<output.cpp> FOLDER <dir> TABLES <symbol>=<file.csv>...)
# Holds each CSV table of numbers in <dir> as a constexpr array of double
# named by its symbol (see TintaEmbedTables.cmake).
function(tinta_embed_tables output)
  cmake_parse_arguments(ARG "" "FOLDER" "TABLES" ${ARGN})
  set(files "")
  set(values "")
  foreach(entry IN LISTS ARG_TABLES)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 symbol)
    list(GET parts 1 name)
    list(APPEND files ${ARG_FOLDER}/${name})
    list(APPEND values "${symbol}=${ARG_FOLDER}/${name}")
  endforeach()
  tinta_generate(${output} SCRIPT ${PROJECT_SOURCE_DIR}/cmake/TintaEmbedTables.cmake
                 VARIABLE TABLES VALUES ${values} DEPENDS ${files})
endfunction()
