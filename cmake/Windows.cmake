# The Windows build, cross-compiled with MinGW-w64 (cmake/x86_64-w64-mingw32.cmake): the core from
# the same sources as on Linux, the Win32 backend, and their tests, run under Wine
# (cmake/WindowsTests.cmake). None of the Linux libraries (Qt, sd-bus, ALSA, XCB, libpng) is
# looked for.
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

# The icon, version and manifest of the .exe.
include(cmake/WindowsResources.cmake)
