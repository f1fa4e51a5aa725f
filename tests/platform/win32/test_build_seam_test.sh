#!/usr/bin/env bash
# The seam between autoshutdown.exe and its test build is made at link time:
# - autoshutdown.exe imports the system's power functions, the test build imports none of them
#   (its recorder stands in for every one), so it cannot act on any machine;
# - nothing of the test build's recorder, clock or variables is in autoshutdown.exe: no switch,
#   argument or variable of the released program reaches them. Both are looked for in the test
#   build too, so that the search itself is shown to find them.
#   test_build_seam_test.sh autoshutdown.exe autoshutdown_test_build.exe
set -euo pipefail
program=$1
test_build=$2
fail() { echo "test_build_seam_test: $*" >&2; exit 1; }

imports() {  # the names of the functions an .exe imports, one a line
  x86_64-w64-mingw32-objdump -p "$1" |
    awk '/^\tDLL Name:/ { dll = 1; next } dll && NF >= 3 && $1 ~ /^[0-9a-f]+$/ { print $3 }' | sort -u
}
power='^(ExitWindowsEx|SetSystemPowerState|SetSuspendState|InitiateSystemShutdown(Ex)?[AW]|InitiateShutdown[AW]|NtShutdownSystem|NtSetSystemPowerState|LockWorkStation)$'
released=$(imports "$program")
tested=$(imports "$test_build")
[ -n "$released" ] && [ -n "$tested" ] || fail "no import table read"
for name in ExitWindowsEx SetSystemPowerState; do
  grep -qx "$name" <<<"$released" || fail "autoshutdown.exe does not import $name"
done
if grep -E "$power" <<<"$tested"; then fail "the test build imports a power function (above)"; fi

for trace in AUTOSHUTDOWN_TEST_POWER_LOG AUTOSHUTDOWN_TEST_CLOCK_SHIFT RecordingPowerApi \
  ShiftedClock OpenPowerLog; do
  grep -qaF "$trace" "$test_build" || fail "$trace is not found in the test build"
  if grep -qaF "$trace" "$program"; then fail "autoshutdown.exe holds $trace"; fi
done
echo "test_build_seam_test: passed"
