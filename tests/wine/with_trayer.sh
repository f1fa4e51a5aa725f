#!/usr/bin/env bash
# Runs a command while an XEmbed notification area (trayer) runs on the X server of the Wine
# session in DIR, where Wine then docks the icons of Shell_NotifyIconW:
#   with_trayer.sh DIR COMMAND...
# The command's exit code is this script's; trayer ends with it.
set -uo pipefail
dir=${1:?the session folder}
shift
if [ ! -f "$dir/env" ]; then
  echo "with_trayer: no Wine session in $dir" >&2
  exit 2
fi
. "$dir/env"
trayer --edge bottom --align right --widthtype pixel --width 200 --heighttype pixel --height 32 \
  </dev/null >"$dir/logs/trayer.log" 2>&1 &
trayer=$!
# The panel shows once its tray holds the notification area's selection.
deadline=$((SECONDS + 10))
until xdotool search --onlyvisible --name '^panel$' >/dev/null 2>&1; do
  if [ $SECONDS -gt $deadline ] || ! kill -0 $trayer 2>/dev/null; then
    cat "$dir/logs/trayer.log" >&2
    echo "with_trayer: trayer did not start" >&2
    kill $trayer 2>/dev/null
    exit 2
  fi
  sleep 0.05
done
"$@"
status=$?
kill $trayer
wait $trayer 2>/dev/null
exit $status
