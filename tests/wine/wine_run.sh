#!/usr/bin/env bash
# Runs a Windows program under Wine in the session that wine_session.sh started in DIR; the
# build's CMAKE_CROSSCOMPILING_EMULATOR, so ctest runs every Windows test through it:
#   wine_run.sh DIR PROGRAM.exe [ARGUMENT...]
# The program's output comes back through files (Wine's helpers would hold a pipe open) and its
# exit code is this script's.
set -uo pipefail
dir=${1:?the session folder}
shift
if [ ! -f "$dir/env" ]; then
  echo "wine_run: no Wine session in $dir (ctest starts it: the wine_session fixture)" >&2
  exit 2
fi
. "$dir/env"
output=$(mktemp "$dir/run.XXXXXX")
wine "$@" </dev/null >"$output.out" 2>"$output.err"
status=$?
cat "$output.out"
cat "$output.err" >&2
rm -f "$output" "$output.out" "$output.err"
exit $status
