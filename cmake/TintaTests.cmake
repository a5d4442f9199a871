# tinta_gtest(<target> [QT] LIBS <lib>... SOURCES <file>...)
# A GoogleTest binary with the project's warnings, the paths of the shipped
# data and the test lights, and its tests registered with CTest.  With QT the
# sources bring their own main (one that makes a QApplication) and the tests
# run on Qt's offscreen platform, so they need no display.
# Under the sanitizers, the leak checker passes over what system libraries
# keep for the life of the process (tests/lsan.supp).
set(TINTA_TEST_PROPERTIES "")
if(TINTA_SANITIZE)
  set(TINTA_TEST_PROPERTIES PROPERTIES ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endif()

function(tinta_gtest target)
  cmake_parse_arguments(ARG "QT" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_QT)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    gtest_discover_tests(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                         DISCOVERY_TIMEOUT 60)
  else()
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${target} ${TINTA_TEST_PROPERTIES})
  endif()
  tinta_test_paths(${target})
  tinta_warnings(${target})
endfunction()

# Where a test or benchmark finds the shipped data and the test lights.
function(tinta_test_paths target)
  target_compile_definitions(${target} PRIVATE
    TINTA_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
    TINTA_LIGHTS_DIR="${PROJECT_SOURCE_DIR}/tests/lights")
endfunction()
