# GoogleTest, built here from Debian's sources (package googletest) for whichever platform this
# build targets, and autoshutdown_gtest(NAME SOURCE LIBRARY...) for a test of the platform-free
# code: SOURCE is relative to tests/ (or absolute), one ctest test per executable, with the
# sanitizers' options of the Linux test build where it has them. When cross-building for Windows,
# the test runs under Wine (CMAKE_CROSSCOMPILING_EMULATOR) in the build's Wine session.
include_guard(GLOBAL)

set(AUTOSHUTDOWN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS "${AUTOSHUTDOWN_GOOGLETEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "No GoogleTest sources in ${AUTOSHUTDOWN_GOOGLETEST_SOURCE}: "
                      "apt-get install googletest")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "")
set(INSTALL_GTEST OFF CACHE BOOL "")
# SYSTEM: our warnings, errors included, stop at its headers.
add_subdirectory("${AUTOSHUTDOWN_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest"
                 EXCLUDE_FROM_ALL SYSTEM)
# Its own sources are not ours to fail a build on.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)

function(autoshutdown_gtest name source)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${PROJECT_SOURCE_DIR}/tests")
  add_executable(${name} "${source}")
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 60 ENVIRONMENT "${sanitizer_environment}")
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_session)
  endif()
endfunction()
