# The tests of the Windows build, run under Wine (cmake/WineTests.cmake), and its benchmark.

# Benchmarks: built with the tests, run by hand (under Wine: tests/wine/wine_run.sh).
add_executable(control_look_bench "${PROJECT_SOURCE_DIR}/bench/win32/control_look_bench.cpp")
target_link_libraries(control_look_bench PRIVATE autoshutdown_win32)
add_executable(player_bench "${PROJECT_SOURCE_DIR}/bench/win32/player_bench.cpp")
target_link_libraries(player_bench PRIVATE autoshutdown_services autoshutdown_win32)
target_include_directories(player_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_compile_definitions(player_bench PRIVATE
  AUTOSHUTDOWN_FIXTURES="${PROJECT_SOURCE_DIR}/tests/services/fixtures")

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
autoshutdown_gtest(tray_icon_host_test platform/win32/tray_icon_host_test.cpp autoshutdown_win32)
autoshutdown_gtest(popup_menu_test platform/win32/popup_menu_test.cpp autoshutdown_win32
                   autoshutdown_core)
autoshutdown_gtest(open_file_dialog_test platform/win32/open_file_dialog_test.cpp autoshutdown_win32
                   autoshutdown_core)
autoshutdown_gtest(tray_live_test platform/win32/tray_live_test.cpp autoshutdown_win32
                   autoshutdown_resources)
# They move the session's one mouse pointer: never two at once.
set_tests_properties(popup_menu_test tray_live_test PROPERTIES RESOURCE_LOCK wine_pointer)
autoshutdown_gtest(windows_resources_test resources/windows_resources_test.cpp version
                   autoshutdown_win32)
autoshutdown_windows_resources(windows_resources_test)
# The same on an XEmbed notification area (trayer), clicked through the X server.
add_test(NAME tray_xembed_test
         COMMAND "${PROJECT_SOURCE_DIR}/tests/wine/with_trayer.sh" "${AUTOSHUTDOWN_WINE_SESSION}"
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tray_live_test>)
set_tests_properties(tray_xembed_test PROPERTIES TIMEOUT 60 FIXTURES_REQUIRED wine_session
                     RESOURCE_LOCK wine_pointer ENVIRONMENT AUTOSHUTDOWN_TRAY=xembed)
autoshutdown_gtest(icon_image_test platform/win32/icon_image_test.cpp autoshutdown_win32
                   autoshutdown_resources)

# The program's player as heard: the player slot, the MP3 stream and waveOut into the paced
# device.
autoshutdown_wine_sound_test(player_sound_test platform/win32/player_sound_test.cpp
                             "{ type paced }" autoshutdown_services autoshutdown_win32)
target_compile_definitions(player_sound_test PRIVATE
  AUTOSHUTDOWN_FIXTURES="${PROJECT_SOURCE_DIR}/tests/services/fixtures")
autoshutdown_wine_sound_test(player_no_device_test platform/win32/player_no_device_test.cpp
                             "{ type hw card NoSuchCard }" autoshutdown_services autoshutdown_win32)
target_compile_definitions(player_no_device_test PRIVATE
  AUTOSHUTDOWN_FIXTURES="${PROJECT_SOURCE_DIR}/tests/services/fixtures")

# The form layer and the program's windows over Win32.
autoshutdown_gtest(win32_window_test platform/win32/win32_window_test.cpp autoshutdown_win32
                   autoshutdown_resources)
autoshutdown_gtest(win32_main_window_test platform/win32/win32_main_window_test.cpp
                   autoshutdown_win32 autoshutdown_core)

# The real program under Wine, driven from outside with X input and a reader of its windows.
add_executable(window_reader "${PROJECT_SOURCE_DIR}/tests/wine/window_reader.cpp")
target_link_libraries(window_reader PRIVATE shell32)
add_test(NAME program_test
         COMMAND "${PROJECT_SOURCE_DIR}/tests/wine/program_test.sh" "${AUTOSHUTDOWN_WINE_SESSION}"
                 $<TARGET_FILE:autoshutdown> $<TARGET_FILE:window_reader>)
# Alone: it ends the Wine session's programs at its end.
set_tests_properties(program_test PROPERTIES FIXTURES_REQUIRED wine_session TIMEOUT 120 RUN_SERIAL ON)

# The test build of the program: the same program with a power recorder and a clock the tests can
# shift, chosen by its own entry at link time; autoshutdown.exe has neither.
add_executable(autoshutdown_test_build WIN32
  "${PROJECT_SOURCE_DIR}/tests/platform/win32/test_build/main.cpp"
  "${PROJECT_SOURCE_DIR}/tests/platform/win32/test_build/power_recorder.cpp"
  "${PROJECT_SOURCE_DIR}/tests/platform/win32/test_build/shifted_clock.cpp")
target_link_libraries(autoshutdown_test_build PRIVATE autoshutdown_win32_program)
autoshutdown_windows_resources(autoshutdown_test_build)
# Which power entry points each executable imports, and that no trace of the test build's
# recorder or clock is in autoshutdown.exe.
add_test(NAME test_build_seam_test
         COMMAND "${PROJECT_SOURCE_DIR}/tests/platform/win32/test_build_seam_test.sh"
                 $<TARGET_FILE:autoshutdown> $<TARGET_FILE:autoshutdown_test_build>)
# The test build driven from outside: a restart request in its second, the tray and its way out,
# a chime and an alarm heard through the paced device and silenced by 关闭.
set(e2e_folder "${CMAKE_BINARY_DIR}/tests/program_e2e_test")
file(MAKE_DIRECTORY "${e2e_folder}/capture")
file(WRITE "${e2e_folder}/asound.conf"
     "!@hooks [ ]\npcm_type.paced { lib \"${paced_pcm}\" }\npcm.!default { type paced }\n")
add_test(NAME program_e2e_test
         COMMAND "${PROJECT_SOURCE_DIR}/tests/wine/with_trayer.sh" "${AUTOSHUTDOWN_WINE_SESSION}"
                 "${PROJECT_SOURCE_DIR}/tests/platform/win32/program_e2e_test.py"
                 "${AUTOSHUTDOWN_WINE_SESSION}" $<TARGET_FILE:autoshutdown_test_build>
                 $<TARGET_FILE:window_reader> "${PROJECT_SOURCE_DIR}/tests/services/fixtures")
set_tests_properties(program_e2e_test PROPERTIES FIXTURES_REQUIRED wine_session TIMEOUT 180
  RUN_SERIAL ON ENVIRONMENT
  "ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:${e2e_folder}/asound.conf;PACED_PCM_CAPTURE=${e2e_folder}/capture")
# No import of a function newer than Windows 7, the oldest system the manifest names.
add_test(NAME windows7_imports_test
         COMMAND "${PROJECT_SOURCE_DIR}/tests/wine/windows7_imports_test.sh"
                 $<TARGET_FILE:autoshutdown>)
