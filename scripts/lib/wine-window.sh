# Sourced by the scripts that show the Win32 window under Wine beside the Linux virtual
# sensor (scripts/demo --windows, scripts/screenshot --windows, bench/window-figures): the
# builds, a virtual display, a Wine prefix of their own and the sensor's pseudo-terminal as
# COM1. The tests' prefix (build-windows/wine-prefix) is left as the tests keep it.
# The caller has `set -euo pipefail` and stands in the repository's root.

wine_window_exe=build-windows/window/win32/tarnwell.exe
wine_window_prefix=$PWD/build-windows/wine-window

# The Linux virtual sensor (and the Linux targets given) and tarnwell.exe.
build_wine_window() {
  scripts/install-deps
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build --target virtual-sensor "$@"
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake --preset windows "${launcher[@]}" >/dev/null
  cmake --build build-windows --target tarnwell-win32
}

# An X server of our own (WIDTHxHEIGHT, dpi) in DISPLAY; its pid in virtual_display_pid. A
# display number of our own: on one Xvfb picks itself, Wine's windows went to another server's.
start_virtual_display() {
  local display=$(( 200 + $$ % 500 ))
  while [ -e "/tmp/.X$display-lock" ]; do display=$(( display + 1 )); done
  Xvfb ":$display" -screen 0 "$1x24" -dpi "$2" -nolisten tcp >/dev/null 2>&1 &
  virtual_display_pid=$!
  export DISPLAY=:$display
  local _
  for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "The virtual display :$display did not start." >&2
  return 1
}

# Takes the prefix for this script alone and readies it on the display in DISPLAY: Wine's
# DPI (LogPixels; Wine's own where none is given), whether a window manager places its
# windows (Managed Y or N; without one Wine freezes about 2 s whenever a window closes
# unless it draws its windows itself), and Wine's fonts in the prefix, where alone Debian's
# Wine finds its Tahoma. One Wine server for the script, ended by end_wine_window; it holds
# the lock too, so one left by a script that was killed keeps the prefix until it is ended.
open_wine_prefix() {
  local dpi=$1 managed=$2
  mkdir -p build-windows
  exec {wine_window_lock}>"$wine_window_prefix.lock"
  if ! flock -n "$wine_window_lock"; then
    echo "Another demo, screenshot or bench uses the Wine prefix $wine_window_prefix;" \
      "if none runs, end what is left of one: WINEPREFIX=$wine_window_prefix wineserver --kill" >&2
    return 1
  fi
  export WINEPREFIX=$wine_window_prefix WINEDEBUG=-all
  # A new prefix takes about 8 s and 700 MB; later runs reuse it.
  [ -d "$WINEPREFIX" ] || wineboot --init >/dev/null 2>&1
  # One left by a run that was cut short holds another display or DPI.
  wineserver --kill >/dev/null 2>&1 || true
  if [ -n "$dpi" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  else
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
  fi
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f >/dev/null 2>&1
  cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  # The settings take effect in a server started after them; it stays for every program
  # the script starts, which then start in about 0.1 s rather than 2.6 s.
  wineserver --kill >/dev/null 2>&1 || true
  wineserver --wait >/dev/null 2>&1 || true
  wineserver --persistent >/dev/null 2>&1
  wineboot >/dev/null 2>&1
}

# Maps DEVICE as COM1, the port the window selects when it opens, so it polls the sensor at
# once; with no COM1 of the prefix's own Wine would open the machine's /dev/ttyS0.
map_com1() {
  rm -f "$WINEPREFIX"/dosdevices/com*
  ln -s "$1" "$WINEPREFIX/dosdevices/com1"
}

# Starts the virtual sensor with the given options, its output in LOG (the device first,
# then a line for each request it answered), and maps it as COM1; its pid in sensor_pid.
start_sensor_on_com1() {
  local log=$1 device="" _
  shift
  : >"$log"  # before the sensor's own redirection, which the reads below may overtake
  build/tools/virtual-sensor "$@" >"$log" 2>&1 &
  sensor_pid=$!
  for _ in $(seq 100); do
    device=$(head -n1 "$log")
    [[ "$device" == /dev/* ]] && break
    kill -0 "$sensor_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [[ "$device" != /dev/* ]]; then
    printf 'The virtual sensor did not start:\n%s\n' "$(cat "$log")" >&2
    return 1
  fi
  map_com1 "$device"
}

# Waits up to SECONDS for the sensor to answer a request that matches PATTERN (a poll's
# measurement request unless given) after its log's first LINES lines; false if none came.
answered_after() {
  local log=$1 lines=$2 seconds=$3 pattern=${4:-'^fc=4 '} _
  for _ in $(seq $(( seconds * 10 ))); do
    tail -n +"$(( lines + 1 ))" "$log" | grep -q "$pattern" && return 0
    sleep 0.1
  done
  return 1
}

# Ends the prefix's Wine server, and with it every Wine program the script started.
end_wine_window() {
  [ -n "${WINEPREFIX:-}" ] && wineserver --kill >/dev/null 2>&1 || true
}

# The window's X window once it is shown, in wine_window; false after the given seconds.
find_wine_window() {
  wine_window=$(timeout "$1" xdotool search --sync --onlyvisible --name '^Tarnwell$' 2>/dev/null | head -n1 || true)
  [ -n "$wine_window" ]
}

# Parity None, the only one a pseudo-terminal keeps under Wine (it refuses Even or Odd from
# the second SetCommState on), then the keyboard back in the port list. The way runs
# backwards from the port list, so it is the same with or without "Find sensor..." after it.
choose_parity_none() {
  # A window manager hands the keyboard over on activation; without one, focus is taken.
  timeout 5 xdotool windowactivate --sync "$wine_window" 2>/dev/null ||
    xdotool windowfocus --sync "$wine_window"
  xdotool key --delay 20 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Home
  xdotool key --delay 20 Tab Tab Tab Tab Tab Tab
}
