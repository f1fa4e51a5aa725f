# The tests of the Windows build, run under Wine (cmake/WineTests.cmake), and its benchmark.

# Benchmarks: built with the tests, run by hand (under Wine: tests/wine/wine_run.sh).
add_executable(control_look_bench "${PROJECT_SOURCE_DIR}/bench/win32/control_look_bench.cpp")
target_link_libraries(control_look_bench PRIVATE autoshutdown_win32)

enable_testing()
include(cmake/WineTests.cmake)
include(tests/portable_tests.cmake)
# The MP3 path's fuzz target as a replay of the fixtures, the compliance streams and the corpus.
add_subdirectory(fuzz)
# The Windows libraries and the tests' Wine prefix themselves.
autoshutdown_gtest(libraries_test platform/win32/libraries_test.cpp PkgConfig::Mpg123 JPEG::JPEG
                   autoshutdown_resources)
target_compile_definitions(libraries_test PRIVATE
  AUTOSHUTDOWN_FIXTURES="${PROJECT_SOURCE_DIR}/tests/services/fixtures")
autoshutdown_gtest(song_font_test wine/song_font_test.cpp gdi32)
autoshutdown_gtest(look_kind_test platform/win32/look_kind_test.cpp autoshutdown_win32)
autoshutdown_gtest(look_paint_test platform/win32/look_paint_test.cpp autoshutdown_win32)
autoshutdown_gtest(control_look_test platform/win32/control_look_test.cpp autoshutdown_win32
                   autoshutdown_core comdlg32)
autoshutdown_gtest(stop_callback_test wine/stop_callback_test.cpp)
autoshutdown_gtest(win32_power_test platform/win32/win32_power_test.cpp autoshutdown_win32
                   autoshutdown_core)
include(cmake/WineSound.cmake)
