# tinta_layer_headers(<target> [FOLDER <folder>])
# Makes the headers of <target>'s own folder, and no others, includable as
# "<folder>/name.h" by <target> and by whatever links it.  The include root is
# a folder of the build tree, include/<target>/<folder>/, that holds a link to
# each header; the source tree itself is on nobody's include path, so a layer
# sees another layer's headers only by linking that layer.
#
# FOLDER is the headers' folder relative to the project's root, by default the
# folder of the calling CMakeLists.txt; a library nested in a layer (say
# files/measured) names its own folder and gets a root of its own, and its
# headers stay out of the outer layer's root.  Headers added later are picked
# up at the next build (the glob is re-checked).
function(tinta_layer_headers target)
  cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
  if(NOT ARG_FOLDER)
    file(RELATIVE_PATH ARG_FOLDER ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/*.h)
  # Start afresh so that a removed or renamed header cannot linger.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${ARG_FOLDER})
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${ARG_FOLDER}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
