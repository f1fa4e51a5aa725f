# Windows tests under Wine, with ctest as the runner: every test executable runs through
# tests/wine/wine_run.sh (the cross-compiling emulator) in one Wine session per ctest run, which
# the wine_session fixture starts before the first test that needs it and stops after the last.
# The prefix is made once per build, in wine/prefix.
set(AUTOSHUTDOWN_WINE_SESSION "${CMAKE_BINARY_DIR}/wine")
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${PROJECT_SOURCE_DIR}/tests/wine/wine_run.sh;${AUTOSHUTDOWN_WINE_SESSION}")

add_test(NAME wine_session_start
         COMMAND "${PROJECT_SOURCE_DIR}/tests/wine/wine_session.sh" start
                 "${AUTOSHUTDOWN_WINE_SESSION}")
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session TIMEOUT 300)
add_test(NAME wine_session_stop
         COMMAND "${PROJECT_SOURCE_DIR}/tests/wine/wine_session.sh" stop
                 "${AUTOSHUTDOWN_WINE_SESSION}")
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session TIMEOUT 60)
