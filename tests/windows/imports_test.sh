#!/usr/bin/env bash
# The oldest Windows each program starts on is set by what it imports: a function missing
# from the system's DLLs stops the loader before the program runs, with no message the
# technician can act on. Wine has every function, so this reads the exes' import tables
# instead. None of them may import what came after Windows 7: the per-window DPI calls
# (Windows 10 1607, looked up at run time instead), the other per-monitor DPI calls
# (Windows 8.1 and 10) and the Windows 8 functions the C++ runtime could reach for.
#   imports_test.sh OBJDUMP EXE...
set -euo pipefail
objdump=$1
shift
newer='^(GetDpiForWindow|GetDpiForSystem|SystemParametersInfoForDpi|AdjustWindowRectExForDpi|GetSystemMetricsForDpi|EnableNonClientDpiScaling|SetThreadDpiAwarenessContext|SetProcessDpiAwarenessContext|GetDpiForMonitor|SetProcessDpiAwareness|GetSystemTimePreciseAsFileTime|CreateFile2|GetCurrentThreadStackLimits)$'
status=0
for exe in "$@"; do
  imports=$("$objdump" -p "$exe" | awk '/DLL Name:/ { dll = $3; next } dll && NF == 3 && $1 ~ /^[0-9a-f]+$/ { print dll ":" $3 }')
  [ -n "$imports" ] || { echo "$exe: no import table read"; status=1; continue; }
  late=$(grep -Ei '^(shcore|api-ms-win-[^:]*)\.dll:' <<<"$imports" || true)
  late+=$(cut -d: -f2 <<<"$imports" | grep -E "$newer" || true)
  if [ -n "$late" ]; then
    echo "$(basename "$exe") imports what Windows 7 lacks: $late"
    status=1
  else
    echo "$(basename "$exe"): $(wc -l <<<"$imports") imports, none newer than Windows 7"
  fi
done
exit "$status"
