#!/usr/bin/env bash
# The Wine session that the Windows tests run in, kept in DIR (the build's wine/ folder):
#   wine_session.sh start DIR   an Xvfb of its own with openbox as its window manager (Wine's
#                               windows are placed, focused, moved and hidden as on a desktop;
#                               without one, Wine waits two seconds on every hide of a window for a
#                               manager that never answers), the prefix DIR/prefix (made once per build
#                               and again when prefix.reg changes, with prefix.reg: 宋体/SimSun
#                               standing for AR PL UMing, no crash dialog, sound through ALSA),
#                               a persistent wineserver, warmed by one run
#   wine_session.sh stop DIR    ends the wineserver and every program of the prefix, then
#                               openbox and Xvfb
# DIR/env holds what wine_run.sh runs a program with. Wine's output goes to files, never to the
# caller's pipes: the processes Wine starts on the way (services, the desktop) outlive the command
# that started them, and would hold a pipe open.
set -euo pipefail
command=${1:?start or stop}
dir=$(realpath -m "${2:?the session folder}")
here=$(dirname "$(realpath "$0")")
mkdir -p "$dir/home"

# The variables every Wine command of the session gets: a private prefix and home, no D-Bus
# (nothing of Wine's reaches this machine's buses), no Mono or Gecko installer, no menu entries.
write_env() {  # write_env DISPLAY
  cat >"$dir/env.new" <<ENV
export WINEPREFIX='$dir/prefix'
export HOME='$dir/home'
export XDG_CONFIG_HOME='$dir/home/.config' XDG_CACHE_HOME='$dir/home/.cache' XDG_DATA_HOME='$dir/home/.local/share'
export DISPLAY='$1'
unset WAYLAND_DISPLAY
export DBUS_SESSION_BUS_ADDRESS='unix:path=$dir/no-bus' DBUS_SYSTEM_BUS_ADDRESS='unix:path=$dir/no-bus'
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
export WINEDEBUG=\${WINEDEBUG:--all}
ENV
  mv "$dir/env.new" "$dir/env"
}

# end_started NAME PROGRAM: ends the process that DIR/NAME.pid names, if it is still that program,
# and waits until it is gone. It is no child of this shell: once ended it may stay a zombie until
# whatever adopted it reaps it, which counts as gone.
end_started() {
  local file=$dir/$1.pid
  [ -f "$file" ] || return 0
  local pid
  pid=$(cat "$file")
  if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$2" ]; then
    kill "$pid"
    while [ -e "/proc/$pid" ] && ! grep -q '^State:.*zombie' "/proc/$pid/status" 2>/dev/null; do
      sleep 0.05
    done
  fi
  rm -f "$file"
}

stop() {
  if [ -f "$dir/env" ]; then
    (. "$dir/env" && wineserver -k >/dev/null 2>&1 && wineserver -w >/dev/null 2>&1) || true
  fi
  end_started openbox openbox
  end_started xvfb Xvfb
  rm -f "$dir/env"
}

# wine_logged NAME COMMAND...: a Wine command with its output in DIR/logs/NAME.log, shown if it
# fails.
wine_logged() {
  local log=$dir/logs/$1.log
  shift
  if ! "$@" </dev/null >"$log" 2>&1; then
    tail -30 "$log" >&2
    echo "wine_session: failed: $*" >&2
    return 1
  fi
}

start() {
  stop  # what a run that was killed may have left
  mkdir -p "$dir/logs"
  local started=$SECONDS
  # -displayfd: the server takes a free display number itself and writes it once it answers.
  # -noreset: Wine's programs come and go; a reset in between would refuse the next one.
  : >"$dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" \
    </dev/null >"$dir/logs/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  local deadline=$((SECONDS + 20))
  until grep -q '^[0-9]' "$dir/display"; do
    if [ $SECONDS -gt $deadline ] || ! [ -e "/proc/$(cat "$dir/xvfb.pid")" ]; then
      cat "$dir/logs/xvfb.log" >&2
      echo "wine_session: Xvfb did not start" >&2
      return 1
    fi
    sleep 0.05
  done
  write_env ":$(head -1 "$dir/display")"
  . "$dir/env"
  openbox --sm-disable </dev/null >"$dir/logs/openbox.log" 2>&1 &
  echo $! >"$dir/openbox.pid"
  deadline=$((SECONDS + 20))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if [ $SECONDS -gt $deadline ] || ! [ -e "/proc/$(cat "$dir/openbox.pid")" ]; then
      cat "$dir/logs/openbox.log" >&2
      echo "wine_session: openbox did not start" >&2
      return 1
    fi
    sleep 0.05
  done

  # Made again when prefix.reg changed since.
  local wanted
  wanted=$(sha256sum <"$here/prefix.reg" | cut -d' ' -f1)
  if [ "$(cat "$WINEPREFIX/.prepared" 2>/dev/null)" != "$wanted" ]; then
    rm -rf "$WINEPREFIX"
    wine_logged wineboot wineboot -i
    # 宋体 for the Chinese texts, no crash dialog. regedit reads the file as UTF-16.
    iconv -f UTF-8 -t UTF-16 "$here/prefix.reg" >"$dir/prefix-utf16.reg"
    wine_logged regedit wine regedit /S "$dir/prefix-utf16.reg"
    # The server writes the registry to the prefix when it ends.
    wineserver -w
    echo "$wanted" >"$WINEPREFIX/.prepared"
    echo "wine_session: prefix made in $((SECONDS - started)) s" >&2
  fi
  wine_logged wineserver wineserver -p
  # The first program of a session loads and starts what every later one reuses.
  wine_logged warm wine cmd /c exit 0
  echo "wine_session: ready on DISPLAY=$DISPLAY in $((SECONDS - started)) s" >&2
}

case $command in
  start) start ;;
  stop) stop ;;
  *) echo "wine_session.sh start|stop DIR" >&2; exit 2 ;;
esac
