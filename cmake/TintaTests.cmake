# tinta_gtest(<target> LIBS <lib>... SOURCES <file>...)
# A GoogleTest binary with the project's warnings, the paths of the shipped
# data and the test lights, and its tests registered with CTest.
function(tinta_gtest target)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  tinta_test_paths(${target})
  tinta_warnings(${target})
  gtest_discover_tests(${target})
endfunction()

# Where a test or benchmark finds the shipped data and the test lights.
function(tinta_test_paths target)
  target_compile_definitions(${target} PRIVATE
    TINTA_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
    TINTA_LIGHTS_DIR="${PROJECT_SOURCE_DIR}/tests/lights")
endfunction()
