# The tests of the platform-free code, in GoogleTest: the same sources build and run on Linux and,
# cross-built for Windows, under Wine.
include("${PROJECT_SOURCE_DIR}/cmake/GoogleTest.cmake")

autoshutdown_gtest(time_text_test schedule/time_text_test.cpp autoshutdown_core)
autoshutdown_gtest(window_menu_test platform/window_menu_test.cpp autoshutdown_core)
