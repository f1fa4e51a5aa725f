# The Debian packages the program needs, and a function that installs those missing.
# Sourced by scripts/run and scripts/test.

# To build: compiler, CMake, Qt 6 (Widgets, D-Bus, Test), libpng, libjpeg, sd-bus (libsystemd),
# libmpg123, ALSA and XCB (a window's hints on X11).
BUILD_PACKAGES="cmake g++ make pkg-config qt6-base-dev libqt6test6 libpng-dev libjpeg-dev
  libsystemd-dev libmpg123-dev libasound2-dev libxcb1-dev"
# To run: Qt's X11 platform plugin and its Wayland one (a desktop without XWayland), Qt's own
# texts in Chinese (the file dialog), and a Chinese Song-style font standing for 宋体.
RUN_PACKAGES="qt6-qpa-plugins qt6-wayland qt6-translations-l10n fonts-arphic-uming"
# To test: private D-Bus buses with mocked services, and a real X server for the program itself,
# with a window manager, an XEmbed notification area, the accessibility bus and its Python
# client (texts read as a screen reader reads them) and ImageMagick's import (screenshots); the
# checkers of the desktop entry and the AppStream metainfo, and dpkg-shlibdeps for the Debian
# package; python-xlib for the tests that watch the window's answers to the window manager;
# clang with libFuzzer and its sanitizers to fuzz the MP3 path; GoogleTest's sources for the
# tests that build for both platforms; a Wayland compositor that runs headless and reports its
# windows (sway), with XWayland and a virtual keyboard (wtype).
# The sound servers users have, run by the tests as user daemons of their own: PulseAudio with
# ALSA's pulse plugin, PipeWire with WirePlumber and pipewire-pulse; parec records their null
# sinks. PipeWire's own ALSA plugin (pipewire-alsa) conflicts with pulseaudio in Debian 12: it is
# unpacked beside the build instead (ensure_pipewire_alsa).
TEST_PACKAGES="dbus-daemon python3-dbusmock xvfb xdotool x11-utils openbox trayer at-spi2-core
  python3-pyatspi imagemagick appstream desktop-file-utils dpkg-dev python3-xlib
  clang-14 libclang-rt-14-dev googletest sway xwayland wtype
  pulseaudio pulseaudio-utils libasound2-plugins pipewire pipewire-bin pipewire-pulse wireplumber"
# To build the Debian package (scripts/package): dpkg-shlibdeps finds its library dependencies.
PACKAGE_PACKAGES="dpkg-dev"
# To try it on a fresh Debian root (scripts/check-package): debootstrap, and an X server with
# xdotool outside the root to see the window.
CHECK_PACKAGES="debootstrap xvfb xdotool"
# To run the benchmarks (bench/): X from Python, to time the window's first appearance and to
# read its pixels.
BENCH_PACKAGES="python3-xlib"
# To build for Windows and test there (scripts/test-windows): the MinGW-w64 cross compilers (posix
# threads), dpkg-source to unpack Debian's sources of libmpg123 and libjpeg, GoogleTest's sources,
# and Wine on an X server of its own (with openbox, and xprop to see it ready) with the Chinese
# font standing for 宋体; this machine's C compiler and ALSA headers for the paced test device that
# Wine's sound driver plays into; an XEmbed notification area (trayer) and xdotool to click the
# icon Wine docks there and to drive the program from outside; Python for the test that drives the
# program's test build (tests/platform/win32/program_e2e_test.py).
WINDOWS_BUILD_PACKAGES="cmake make pkg-config g++-mingw-w64-x86-64-posix dpkg-dev googletest"
WINDOWS_TEST_PACKAGES="wine wine64 xvfb openbox x11-utils fonts-arphic-uming gcc libasound2-dev
  trayer xdotool python3"
# To make the Windows downloads (scripts/package-windows): NSIS for the installer, Python for the
# zip (its names flagged as UTF-8).
WINDOWS_PACKAGE_PACKAGES="nsis python3"

# debian_mirror SUITE: the URI this machine's apt fetches that Debian suite from.
debian_mirror() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 2>/dev/null |
    awk -v suite="$1" '$2 == suite { print $1; exit }'
}

# ensure_packages PACKAGE... : one apt-get update and one install, only when something is missing.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "需要安装 ${missing[*]}，但没有 root 权限 (run as root or install sudo)" >&2; return 1; }
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}" >&2
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
      "${missing[@]}" >&2
}

# ensure_pipewire_alsa DIR : PipeWire's ALSA plugin unpacked into DIR (not installed: the package
# conflicts with pulseaudio), at the version of the installed PipeWire library, which it needs.
ensure_pipewire_alsa() {
  local dir=$1 version
  version=$(dpkg-query -W -f='${Version}' libpipewire-0.3-0)
  [ "$(cat "$dir/version" 2>/dev/null)" = "$version" ] && return 0
  local download
  download=$(mktemp -d)
  chmod 755 "$download"  # apt hands the download to its own user
  echo "Unpacking pipewire-alsa $version into $dir" >&2
  # Without package lists (a machine that had everything installed already), fetch them first.
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  (cd "$download" && { apt-get download -q "pipewire-alsa=$version" >&2 ||
    { "${sudo[@]}" apt-get update -q >&2 && apt-get download -q "pipewire-alsa=$version" >&2; }; }) &&
    rm -rf "$dir" && mkdir -p "$dir" && dpkg-deb -x "$download"/pipewire-alsa_*.deb "$dir" &&
    echo "$version" > "$dir/version"
  local result=$?
  rm -rf "$download"
  return $result
}
