# The layers of the program, each a library of its own:
#   platform (the interfaces and their plain rules) < services < schedule < app,
# and beside them each platform's backend (platform/linux, platform/qt, platform/win32).
#
# Two rules keep a layer from reaching up or out, and both fail the build:
# - A library's headers are reached only through an include root of its own in the build tree,
#   which holds links to its headers and nothing else of src/; a target sees the roots of the
#   libraries it links. A higher layer's header, or a backend's, is not on a lower layer's path.
# - Every source and header of app, schedule, services and platform/*.{h,cpp} is checked before
#   the library builds: it may include the C++ standard library, the headers of its own and the
#   lower layers, and what its layer lists as allowed, nothing else: no Qt, no POSIX, Win32,
#   ALSA or sd-bus header (cmake/CheckIncludes.cmake).

# autoshutdown_include_root(TARGET FOLDER): the headers of src/FOLDER (not its subfolders),
# reached as "FOLDER/name.h" by TARGET and whoever links it.
function(autoshutdown_include_root target folder)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  file(GLOB headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${folder}/*.h")
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}/${folder}")
  foreach(header IN LISTS headers)
    get_filename_component(name "${header}" NAME)
    file(CREATE_LINK "${header}" "${root}/${folder}/${name}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# autoshutdown_layer(TARGET FOLDER SOURCES file... [INCLUDES prefix...] [SYSTEM header...]
#                    [LINKS target...]): a core layer from src/FOLDER. INCLUDES are the folders
# whose headers it may include besides its own ("platform"); SYSTEM the headers in <> it may
# include besides the standard library's; LINKS the lower layers and libraries it builds on.
function(autoshutdown_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "SOURCES;INCLUDES;SYSTEM;LINKS")
  list(TRANSFORM layer_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/src/")
  add_library(${target} STATIC ${layer_SOURCES})
  autoshutdown_include_root(${target} ${folder})
  target_link_libraries(${target} PUBLIC ${layer_LINKS})

  file(GLOB headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${folder}/*.h")
  set(checked ${layer_SOURCES} ${headers})
  set(includes ${folder} ${layer_INCLUDES})
  set(rules "${CMAKE_CURRENT_BINARY_DIR}/${target}.includes.cmake")
  string(CONCAT content "set(LAYER \"${folder}\")\n" "set(FILES \"${checked}\")\n"
         "set(INCLUDES \"${includes}\")\n" "set(SYSTEM \"${layer_SYSTEM}\")\n")
  file(CONFIGURE OUTPUT "${rules}" CONTENT "${content}")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.includes-checked")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DRULES=${rules}" "-DSTAMP=${stamp}" -P
            "${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake"
    DEPENDS ${checked} "${rules}" "${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake"
    COMMENT "Checking the includes of the ${folder} layer"
    VERBATIM)
  target_sources(${target} PRIVATE "${stamp}")
endfunction()

# autoshutdown_backend(TARGET FOLDER SOURCES file... [LINKS target...]): a platform backend from
# src/FOLDER (platform/linux, platform/qt, platform/win32), which may include what its system
# offers.
function(autoshutdown_backend target folder)
  cmake_parse_arguments(PARSE_ARGV 2 backend "" "" "SOURCES;LINKS")
  list(TRANSFORM backend_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/src/")
  add_library(${target} STATIC ${backend_SOURCES})
  autoshutdown_include_root(${target} ${folder})
  target_link_libraries(${target} PUBLIC ${backend_LINKS})
endfunction()
