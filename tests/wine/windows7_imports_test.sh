#!/usr/bin/env bash
# autoshutdown.exe loads on Windows 7, as its manifest promises: it imports no function that came
# later (those it uses where the system has them are looked up at run time), and no DLL that
# Windows 7 lacks.
#   windows7_imports_test.sh autoshutdown.exe
set -euo pipefail
program=$1
dump=$(x86_64-w64-mingw32-objdump -p "$program")
dlls=$(awk '/^\tDLL Name:/ { print tolower($3) }' <<<"$dump")
functions=$(awk '/^\tDLL Name:/ { dll = 1; next } dll && NF >= 3 && $1 ~ /^[0-9a-f]+$/ { print $3 }' \
  <<<"$dump")
grep -qx user32.dll <<<"$dlls" && grep -qx CreateWindowExW <<<"$functions" ||
  { echo "windows7_imports_test: no import table read" >&2; exit 1; }
later='^(GetDpiForWindow|GetDpiForSystem|GetSystemMetricsForDpi|AdjustWindowRectExForDpi|SystemParametersInfoForDpi|SetThreadDpiAwarenessContext|GetThreadDpiAwarenessContext|GetWindowDpiAwarenessContext|AreDpiAwarenessContextsEqual|EnableNonClientDpiScaling|SetProcessDpiAwarenessContext|GetAwarenessFromDpiAwarenessContext|GetSystemTimePreciseAsFileTime|GetDpiForMonitor|SetProcessDpiAwareness)$'
status=0
if grep -E "$later" <<<"$functions"; then
  echo "windows7_imports_test: imports the functions above, which Windows 7 lacks" >&2
  status=1
fi
if grep -E '^(shcore\.dll|api-ms-win-.*)$' <<<"$dlls"; then
  echo "windows7_imports_test: imports the DLLs above, which Windows 7 lacks" >&2
  status=1
fi
[ $status = 0 ] && echo "windows7_imports_test: passed"
exit $status
