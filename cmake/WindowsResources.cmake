# The Windows program's resources (resources/windows/autoshutdown.rc: the icon, the version and the
# manifest), compiled once by windres; autoshutdown_windows_resources(TARGET) links them into an
# executable. A program holds one manifest and one version: link them into the program and into
# tests that read them back, never into a library.
enable_language(RC)
set(AUTOSHUTDOWN_WINDOWS_RESOURCES "${PROJECT_SOURCE_DIR}/resources/windows")
add_library(autoshutdown_windows_rc OBJECT "${AUTOSHUTDOWN_WINDOWS_RESOURCES}/autoshutdown.rc")
target_include_directories(autoshutdown_windows_rc PRIVATE "${AUTOSHUTDOWN_WINDOWS_RESOURCES}")
# The C++ warnings are nothing to windres.
set_target_properties(autoshutdown_windows_rc PROPERTIES COMPILE_OPTIONS "")
# windres reads these files itself, where CMake's scan of the .rc does not look.
set_source_files_properties("${AUTOSHUTDOWN_WINDOWS_RESOURCES}/autoshutdown.rc" PROPERTIES
  OBJECT_DEPENDS
    "${AUTOSHUTDOWN_WINDOWS_RESOURCES}/autoshutdown.ico;${AUTOSHUTDOWN_WINDOWS_RESOURCES}/autoshutdown.manifest")

function(autoshutdown_windows_resources target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:autoshutdown_windows_rc>)
endfunction()
