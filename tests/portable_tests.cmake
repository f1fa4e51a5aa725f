# The tests of the platform-free code, in GoogleTest: the same sources build and run on Linux and,
# cross-built for Windows, under Wine.
include("${PROJECT_SOURCE_DIR}/cmake/GoogleTest.cmake")

# This machine's folders as the test sees them: under Wine, through drive Z:.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(host_root "Z:")
else()
  set(host_root "")
endif()
set(fixtures "${host_root}${PROJECT_SOURCE_DIR}/tests/services/fixtures")
set(iso_vectors "${PROJECT_SOURCE_DIR}/../shared/iso-vectors")
cmake_path(NORMAL_PATH iso_vectors)

autoshutdown_gtest(time_text_test schedule/time_text_test.cpp autoshutdown_core)
autoshutdown_gtest(window_menu_test platform/window_menu_test.cpp autoshutdown_core)
autoshutdown_gtest(ansi_text_test platform/ansi_text_test.cpp autoshutdown_core autoshutdown_system)
autoshutdown_gtest(files_test platform/files_test.cpp autoshutdown_system)
autoshutdown_gtest(up_down_test platform/up_down_test.cpp autoshutdown_core)
autoshutdown_gtest(destroy_request_test platform/destroy_request_test.cpp autoshutdown_core)
autoshutdown_gtest(tick_grid_test platform/tick_grid_test.cpp autoshutdown_core)
autoshutdown_gtest(schedule_test schedule/schedule_test.cpp autoshutdown_core)
autoshutdown_gtest(tray_test app/tray_test.cpp autoshutdown_core autoshutdown_system)
autoshutdown_gtest(message_box_test services/message_box_test.cpp autoshutdown_core)
autoshutdown_gtest(timer_test services/timer_test.cpp autoshutdown_core)
autoshutdown_gtest(power_test services/power_test.cpp autoshutdown_core)
autoshutdown_gtest(mp3_stream_test services/mp3_stream_test.cpp autoshutdown_core
                   autoshutdown_system)
autoshutdown_gtest(player_test services/player_test.cpp autoshutdown_core autoshutdown_system)
autoshutdown_gtest(iso_vectors_test services/iso_vectors_test.cpp autoshutdown_core
                   autoshutdown_system PkgConfig::Mpg123)
target_compile_definitions(mp3_stream_test PRIVATE AUTOSHUTDOWN_FIXTURES="${fixtures}")
target_compile_definitions(player_test PRIVATE AUTOSHUTDOWN_FIXTURES="${fixtures}")
target_compile_definitions(iso_vectors_test PRIVATE
                           AUTOSHUTDOWN_ISO_VECTORS="${host_root}${iso_vectors}")
# Without the compliance streams beside the project it skips: reported as skipped.
set_tests_properties(iso_vectors_test PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
