# The Debian package, made by CPack from the install rules:
#   cpack --config <build>/CPackConfig.cmake     (scripts/package does the whole Release build)
# Its library dependencies come from dpkg-shlibdeps; the packages the program needs at run time
# without linking them (Qt's X11 and Wayland plugins, Qt's Chinese texts, the Song font) are the
# RUN_PACKAGES of scripts/packages.sh, read from there so that both lists stay one.
file(STRINGS "${PROJECT_SOURCE_DIR}/scripts/packages.sh" run_packages
     REGEX "^RUN_PACKAGES=\"[^\"]+\"$")
if(NOT run_packages MATCHES "^RUN_PACKAGES=\"([^\"]+)\"$")
  message(FATAL_ERROR "scripts/packages.sh: no one-line RUN_PACKAGES=\"...\" found")
endif()
string(REGEX REPLACE "[ \t]+" ", " run_packages "${CMAKE_MATCH_1}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME autoshutdown)
set(CPACK_PACKAGE_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
set(CPACK_PACKAGE_VERSION_MINOR ${PROJECT_VERSION_MINOR})
set(CPACK_PACKAGE_VERSION_PATCH ${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_VERSION
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
set(CPACK_PACKAGE_VENDOR "The autoshutdown developers")
set(CPACK_PACKAGE_CONTACT "autoshutdown dev <dev@autoshutdown.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "timer that shuts down, restarts or suspends the computer (自动关机)")
# The long description, one string per line of the control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "自动关机 is a small desktop utility: at a time of day that you set, it shuts"
  "the computer down, restarts it, logs you off, suspends or hibernates it"
  "(through systemd-logind or the desktop's session manager), or rings an alarm"
  "from an MP3 file instead. It chimes at every full and half hour, shows the"
  "date and time and hides to the tray. All its texts are Chinese.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${run_packages}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
