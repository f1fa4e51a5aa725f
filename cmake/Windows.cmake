# The Windows build, cross-compiled with MinGW-w64 (cmake/x86_64-w64-mingw32.cmake): the
# platform-free code that builds for Windows as it is, and its tests, run under Wine. None of the
# Linux libraries (Qt, sd-bus, ALSA, XCB, libpng) is looked for.
if(AUTOSHUTDOWN_ASAN OR AUTOSHUTDOWN_TSAN OR AUTOSHUTDOWN_FUZZ)
  message(FATAL_ERROR "The sanitizers and the fuzzing build are for the Linux build")
endif()

# The semaphores of the C++ library are the POSIX ones (winpthreads). Its own, built on atomic
# waits, lose a wake-up now and then in this libstdc++ (GCC 12.2: the value is checked outside
# the lock the waiter sleeps under), and std::stop_callback's destructor waits on one whenever the
# stop is requested on another thread at that moment: every wait on a stop token (the player's,
# the sound device's) could hang for good. tests/wine/stop_callback_test.cpp shows it. The whole
# build, GoogleTest included, sees the same types.
add_compile_definitions(_GLIBCXX_USE_POSIX_SEMAPHORE=1)

# libmpg123 and libjpeg for Windows, built from Debian's sources by scripts/build-windows-deps.
set(AUTOSHUTDOWN_WINDOWS_DEPS "${CMAKE_BINARY_DIR}/deps/install" CACHE PATH
    "Where scripts/build-windows-deps installed libmpg123 and libjpeg for Windows")
if(NOT EXISTS "${AUTOSHUTDOWN_WINDOWS_DEPS}/.built-by")
  message(FATAL_ERROR "No Windows libraries in ${AUTOSHUTDOWN_WINDOWS_DEPS}: "
                      "run scripts/build-windows-deps ${CMAKE_BINARY_DIR}/deps")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${AUTOSHUTDOWN_WINDOWS_DEPS}")
find_package(JPEG REQUIRED)
find_package(PkgConfig REQUIRED)
set(ENV{PKG_CONFIG_LIBDIR} "${AUTOSHUTDOWN_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
pkg_check_modules(Mpg123 REQUIRED IMPORTED_TARGET libmpg123>=1.26)
# The static library needs what its pkg-config file keeps for static links (Libs.private).
target_link_libraries(PkgConfig::Mpg123 INTERFACE shlwapi)
find_package(Threads REQUIRED)

add_subdirectory(resources)

# The core, as on Linux; app/main.cpp is the Linux program's entry.
set(sources
  app/help_window.cpp
  app/lifecycle.cpp
  app/main_window.cpp
  app/main_window_form.cpp
  app/tray.cpp
  platform/ansi_text.cpp
  platform/destroy_request.cpp
  platform/form.cpp
  platform/tick_grid.cpp
  platform/up_down.cpp
  platform/window_menu.cpp
  schedule/chimes.cpp
  schedule/clock.cpp
  schedule/schedule.cpp
  schedule/time_text.cpp
  services/control_look.cpp
  services/message_box.cpp
  services/mp3_stream.cpp
  services/player.cpp
  services/power.cpp
  services/reaper.cpp
  services/timer.cpp
)
list(TRANSFORM sources PREPEND "${PROJECT_SOURCE_DIR}/src/")
add_library(autoshutdown_core STATIC ${sources})
target_include_directories(autoshutdown_core PUBLIC "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(autoshutdown_core PUBLIC autoshutdown_resources PkgConfig::Mpg123 Threads::Threads)

# The Windows platform behind the interfaces: plain Win32 API from MinGW-w64's headers, the W
# functions throughout.
set(win32_sources
  platform/win32/look_canvas.cpp
  platform/win32/look_colours.cpp
  platform/win32/look_control.cpp
  platform/win32/look_control_paint.cpp
  platform/win32/look_kind.cpp
  platform/win32/look_paint.cpp
  platform/win32/wave_output.cpp
  platform/win32/wide_text.cpp
  platform/win32/win32_code_page.cpp
  platform/win32/win32_control_look.cpp
  platform/win32/win32_files.cpp
  platform/win32/win32_power.cpp
)
list(TRANSFORM win32_sources PREPEND "${PROJECT_SOURCE_DIR}/src/")
add_library(autoshutdown_win32 STATIC ${win32_sources})
target_link_libraries(autoshutdown_win32 PUBLIC autoshutdown_core advapi32 comctl32 msimg32 gdi32
                      user32 winmm)
# std::min and std::max, not the macros of <windows.h>.
target_compile_definitions(autoshutdown_win32 PUBLIC NOMINMAX)
add_library(autoshutdown_system ALIAS autoshutdown_win32)

if(AUTOSHUTDOWN_TESTS)
  # Benchmarks: built with the tests, run by hand (under Wine: tests/wine/wine_run.sh).
  add_executable(control_look_bench "${PROJECT_SOURCE_DIR}/bench/win32/control_look_bench.cpp")
  target_link_libraries(control_look_bench PRIVATE autoshutdown_win32)

  enable_testing()
  include(cmake/WineTests.cmake)
  include(tests/portable_tests.cmake)
  # The Windows libraries and the tests' Wine prefix themselves.
  autoshutdown_gtest(libraries_test platform/win32/libraries_test.cpp PkgConfig::Mpg123 JPEG::JPEG
                     autoshutdown_resources)
  target_compile_definitions(libraries_test PRIVATE
    AUTOSHUTDOWN_FIXTURES="${PROJECT_SOURCE_DIR}/tests/services/fixtures")
  autoshutdown_gtest(song_font_test wine/song_font_test.cpp gdi32)
  autoshutdown_gtest(look_kind_test platform/win32/look_kind_test.cpp autoshutdown_win32)
  autoshutdown_gtest(look_paint_test platform/win32/look_paint_test.cpp autoshutdown_win32)
  autoshutdown_gtest(control_look_test platform/win32/control_look_test.cpp autoshutdown_win32
                     comdlg32)
  autoshutdown_gtest(stop_callback_test wine/stop_callback_test.cpp)
  autoshutdown_gtest(win32_power_test platform/win32/win32_power_test.cpp autoshutdown_win32)
  include(cmake/WineSound.cmake)
endif()
