# Windows x64 with Debian's MinGW-w64 cross compilers (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
# The posix thread model is the one whose libstdc++ has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(AUTOSHUTDOWN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${AUTOSHUTDOWN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${AUTOSHUTDOWN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${AUTOSHUTDOWN_MINGW_TRIPLE}-windres)

# Headers and libraries of the target only; programs (the build's tools) of this machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${AUTOSHUTDOWN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained .exe files: libgcc, libstdc++ and winpthread linked in, no MinGW DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
