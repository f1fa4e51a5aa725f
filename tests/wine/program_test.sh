#!/usr/bin/env bash
# The real autoshutdown.exe under Wine, on the test session's Xvfb with openbox, driven from
# outside as a user would: the mouse and keys through X (xdotool), the windows read with
# window_reader.exe (EnumWindows, WM_GETTEXT) and the message boxes answered with it. Checks the
# window's place and size, the clock text changing every second, dragging by the title strip and
# not by an input, "X" + 否, "X" + 是 and Esc: the
# thanks box once each time, and exit code 0; then the end of the Wine session (what a log-off or
# shut-down is to the program): agreed at once, no thanks, exit code 0. It never presses a power
# button nor arms anything.
#   program_test.sh SESSION-DIR autoshutdown.exe window_reader.exe
set -euo pipefail
session=$1
program=$2
reader=$3
. "$session/env"
work=$(mktemp -d "$session/program-test.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "program_test: $*" >&2
  [ -f "$work/dump" ] && cat "$work/dump" >&2
  exit 1
}

reader() { wine "$reader" "$@" </dev/null 2>/dev/null; }
dump() { reader dump 自动关机 >"$work/dump"; }
# The text of the control whose class, parent caption and place are given.
control_text() {  # CLASS PARENT-CAPTION PLACE
  awk -F'|' -v c="$1" -v p="$2" -v at="$3" \
    '$1 == "control" && $2 == c && $3 ~ (":" p "$") && $4 == at { print $8 }' "$work/dump"
}
window_field() { awk -F'|' -v n="$1" '$1 == "window" { print $n }' "$work/dump"; }
# until_true SECONDS COMMAND...: polls the command until it succeeds.
until_true() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
box_open() { reader boxes | grep -q "^box|$1|"; }
no_box() { ! reader boxes >/dev/null; }
window_shown() { dump && [ "$(window_field 4)" = 1 ]; }
seconds_of() {  # 07时05分09秒 -> seconds of the day
  local t=$1
  echo $((10#${t:0:2} * 3600 + 10#${t:3:2} * 60 + 10#${t:6:2}))
}

start() {
  wine "$program" </dev/null >"$work/program.out" 2>&1 &
  pid=$!
  until_true 30 window_shown || fail "no main window"
}
finish() {  # the thanks box once, then the end with exit code 0
  until_true 10 box_open 感谢： || fail "no thanks box"
  [ "$(reader boxes | grep -c '^box|')" = 1 ] || fail "more than one box: $(reader boxes)"
  dump
  [ "$(window_field 4)" = 0 ] || fail "the main window is still shown under the thanks"
  reader boxes | grep -q '^box|感谢：|感谢使用本程序，欢迎下次继续使用！$' || fail "thanks text"
  reader press 感谢： 1 || fail "could not press OK"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" = 0 ] || fail "exit code $status"
}

# 1. The window at its place and size, centred on the work area.
start
IFS=, read -r x y width height <<<"$(window_field 3)"
IFS=, read -r left top right bottom <<<"$(window_field 6)"
[ "$width,$height" = 400,254 ] || fail "size $width x $height"
[ "$x" = $((left + (right - left - 400) / 2)) ] && [ "$y" = $((top + (bottom - top - 254) / 2)) ] ||
  fail "not centred: $x,$y in $left,$top,$right,$bottom"
# The same seen from X: the window manager left it where the program put it, frameless.
xwindow=$(xdotool search --onlyvisible --name '^自动关机$' | head -1)
[ -n "$xwindow" ] || fail "no X window"
geometry=$(xdotool getwindowgeometry "$xwindow")
grep -q "Position: $x,$y" <<<"$geometry" && grep -q "Geometry: 400x254" <<<"$geometry" ||
  fail "X geometry: $geometry"

# 2. The clock: 编辑框3 takes the time of day and moves on each second; 标签7 the date and time.
clock() { control_text Edit 时间： 65,41,163,24; }
first=
changed() {
  dump
  local now
  now=$(clock)
  [ -n "$now" ] && [ -n "$first" ] && [ "$now" != "$first" ]
}
until_true 5 eval 'dump && [ -n "$(clock)" ]' || fail "no time in 编辑框3"
first=$(clock)
until_true 3 changed || fail "the clock stayed at $first"
second=$(clock)
first=$second
until_true 3 changed || fail "the clock stayed at $second"
third=$(clock)
step=$(($(seconds_of "$third") - $(seconds_of "$second")))
[ "$step" = 1 ] || [ "$step" = 2 ] || fail "from $second to $third"
[[ $third =~ ^[0-9]{2}时[0-9]{2}分[0-9]{2}秒$ ]] || fail "time text $third"
label=$(control_text Static 系统： 10,16,212,16)
[[ $label == 北京时间：$(date +%Y)年* ]] || fail "标签7: $label"

# 3. Dragging: by the title strip 标签9 the window follows the mouse (the system's move, which
# WM_NCLBUTTONDOWN starts); from the hour box it stays. The mouse is paced as a hand moves it.
drag() {  # FROM-X FROM-Y BY-X BY-Y
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.2
  xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2))
  sleep 0.1
  xdotool mousemove $(($1 + $3)) $(($2 + $4))
  sleep 0.2
  xdotool mouseup 1
}
at() { dump && [ "$(window_field 3)" = "$1,$2,400,254" ]; }
drag $((x + 200)) $((y + 10)) 30 20
until_true 5 at $((x + 30)) $((y + 20)) || fail "not moved by 标签9: $(window_field 3)"
x=$((x + 30))
y=$((y + 20))
drag $((x + 4 + 8 + 20)) $((y + 21 + 16 + 16)) 40 40
at "$x" "$y" || fail "moved by the hour box: $(window_field 3)"

# 4. "X" and 否: nothing changes.
click_x() { xdotool mousemove $((x + 391)) $((y + 10)) click 1; }
click_x
until_true 10 box_open 提示： || fail "no question after X"
reader boxes | grep -q '^box|提示：|    是否真的要退出？$' || fail "question text: $(reader boxes)"
reader press 提示： 7
until_true 10 no_box || fail "the question stayed"
dump
[ "$(window_field 4)" = 1 ] && kill -0 "$pid" || fail "gone after 否"

# 5. "X" and 是: the thanks once, exit 0.
click_x
until_true 10 box_open 提示： || fail "no question after the second X"
reader press 提示： 6
finish

# 6. Esc: no question, the thanks once, exit 0.
start
xwindow=$(xdotool search --onlyvisible --name '^自动关机$' | head -1)
xdotool windowactivate --sync "$xwindow"
xdotool key Escape
finish

# 7. The session ends: no box at all, exit code 0, at once.
start
timeout 20 wine wineboot --end-session </dev/null >"$work/wineboot.out" 2>&1 ||
  fail "wineboot --end-session did not end (a box held the session?)"
status=0
until_true 10 eval '! kill -0 "$pid" 2>/dev/null' || fail "still running after the session end"
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || fail "exit code $status after the session end"
echo "program_test: passed"
