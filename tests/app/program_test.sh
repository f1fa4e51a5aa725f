#!/usr/bin/env bash
# The program from outside: no display, unreachable displays, a missing platform plugin, ignored
# arguments, SIGTERM.
set -u
program=$1
fail() { echo "FAIL: $*"; exit 1; }

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>/dev/null </dev/null)
[ -z "$out" ] || fail "no display: wrote to stdout: $out"

# No platform can start: exit code 1, and one line on stderr that names each cause, whatever Qt
# tried. Each case: its environment, then the words that the line must hold (| between them).
missing=/nonexistent/wayland-socket
while IFS=';' read -r what environment words; do
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $environment "$program" 2>&1 \
          >/dev/null </dev/null)
  rc=$?
  [ $rc -eq 1 ] || fail "$what: exit code $rc"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$what: not one line: $err"
  IFS='|' read -ra needed <<<"$words"
  for word in "${needed[@]}"; do
    [[ "$err" == *"$word"* ]] || fail "$what: the line does not say \"$word\": $err"
  done
done <<CASES
nothing set;QT_QPA_PLATFORM=;DISPLAY|WAYLAND_DISPLAY
X asked for, no DISPLAY;QT_QPA_PLATFORM=xcb;DISPLAY
an unreachable X display;DISPLAY=:987;:987
an unreachable Wayland display;WAYLAND_DISPLAY=$missing;wl_display
both unreachable;DISPLAY=:987 WAYLAND_DISPLAY=$missing;:987|wl_display
Wayland asked for, unreachable;QT_QPA_PLATFORM=wayland DISPLAY=:987 WAYLAND_DISPLAY=$missing;wl_display
a platform that is not installed;QT_QPA_PLATFORM=nosuch;nosuch
CASES

# Command-line arguments are not read, not even Qt's own.
QT_QPA_PLATFORM=offscreen "$program" -platform xcb -display :987 --anything &
pid=$!
for _ in $(seq 50); do
  [ -r /proc/$pid/status ] && grep -q 'autoshutdown' /proc/$pid/comm 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
kill -0 $pid 2>/dev/null || fail "it did not keep running with arguments given"
kill -TERM $pid
wait $pid
rc=$?
[ $rc -eq 0 ] || fail "SIGTERM: exit code $rc"
echo "PASS"
