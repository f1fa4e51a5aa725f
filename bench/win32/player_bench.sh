#!/usr/bin/env bash
# Runs bench/win32/player_bench.cpp under Wine in a session of its own, playing into the tests'
# paced ALSA device (built with the Windows tests), with nothing recorded:
#   bench/win32/player_bench.sh [BUILD]     (BUILD: build-windows, built with its tests)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build-windows}")
plugin=$build/tests/libasound_module_pcm_paced.so
[ -f "$build/player_bench.exe" ] && [ -f "$plugin" ] || {
  echo "player_bench.sh: build $build with its tests first" >&2
  exit 2
}
work=$build/bench/player
session=$build/bench/wine
mkdir -p "$work"
printf '!@hooks [ ]\npcm_type.paced { lib "%s" }\npcm.!default { type paced }\n' "$plugin" \
  >"$work/asound.conf"
export ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$work/asound.conf
export PACED_PCM_LOG=$work/starts.log
unset PACED_PCM_CAPTURE
"$root/tests/wine/wine_session.sh" start "$session"
trap '"$root/tests/wine/wine_session.sh" stop "$session"' EXIT
"$root/tests/wine/wine_run.sh" "$session" "$build/player_bench.exe"
