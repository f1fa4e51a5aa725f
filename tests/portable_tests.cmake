# The tests of the platform-free code, in GoogleTest: the same sources build and run on Linux and,
# cross-built for Windows, under Wine.
include("${PROJECT_SOURCE_DIR}/cmake/GoogleTest.cmake")

autoshutdown_gtest(time_text_test schedule/time_text_test.cpp autoshutdown_core)
autoshutdown_gtest(window_menu_test platform/window_menu_test.cpp autoshutdown_core)
autoshutdown_gtest(ansi_text_test platform/ansi_text_test.cpp autoshutdown_core autoshutdown_system)
autoshutdown_gtest(files_test platform/files_test.cpp autoshutdown_system)
