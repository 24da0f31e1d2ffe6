#!/usr/bin/env bash
# The Win32 "Find sensor" dialog under Wine, driven from the keyboard as a technician would:
# open it from the main window (second in the tab order), wait until the search has found
# the broker's sensor and the line has fallen quiet (the polls wait while the dialog is
# open), Use it, and find the main window polling it again. Then, against a silent sensor,
# Stop, a 1000 ms answer time and "Search again", and Escape while its first probe waits:
# the dialog closes at once; Alt+F4 closes the window with exit status 0, Escape does not.
#
# Where Wine differs: a pty's Even parity is now and then refused, so the window runs at
# parity None, which the search then tries first. Controls inside a Wine window are not X
# windows: only the dialog and the main window are found by name, everything inside is
# reached through the tab order. The sensors log only what reaches them at their own 9600
# baud, so a quiet line may be a search at another speed: the test stops a search rather
# than wait for its end.
#   find_test.sh TARNWELL_EXE
set -euo pipefail
program=$1
source "$(dirname "$0")/window_driving.sh"

# A sensor at the tool's defaults (address 247, 9600 baud) and a silent one.
borrow_sensor 3
port=$sensor_port
borrow_sensor 4 --fault silent
silentPort=$sensor_port

# Reads descriptor $1 until it has been quiet for $2 s, giving up after $3 s.
await_quiet() {
  local until=$(( $(date +%s) + $3 )) request
  while read -r -t "$2" request <&"$1"; do
    [ "$(date +%s)" -lt "$until" ] || return 1
  done
}
# Waits up to 5 s until no "Find sensor" dialog is shown.
await_dialog_gone() {
  timeout 5 sh -c "while xdotool search --onlyvisible --name '^Find sensor\$' >/dev/null; do sleep 0.01; done"
}

start_window "$program"

# The port, then parity None in the current group (port list, Find, Commission, baud rate,
# parity).
xdotool key End BackSpace BackSpace BackSpace BackSpace
xdotool type "$port"
xdotool key Tab Tab Tab Tab Home
await_request 3 10 "fc=4 slave=247" >/dev/null || { echo "no poll reached $port"; exit 1; }

# Back to "Find sensor..." and open it.
xdotool key shift+Tab shift+Tab shift+Tab space
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Find sensor$' | head -1 || true)
[ -n "$dialog" ] || { echo "no Find sensor dialog"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$dialog")"
size="${WIDTH}x${HEIGHT}"
# Found: the search reads the measurements of the device that answered its probe.
identified=$(await_request 3 10 "fc=4 slave=247 start=104") ||
  { echo "the search did not identify the sensor"; exit 1; }
# The search has ended and no poll comes while the dialog is open: a tick is due every 0.1 s.
await_quiet 3 1.5 10 || { echo "the line did not fall quiet with the dialog open"; exit 1; }

# From the answer time: "Keep searching", the list, "Search again", Use.
xdotool key Tab Tab Tab Tab space
await_dialog_gone || { echo "Use did not close the dialog"; exit 1; }
polled=$(await_request 3 5 "fc=4 slave=247 start=104") ||
  { echo "no answered poll after Use"; exit 1; }

# The silent sensor: the keyboard is back on "Find sensor...", the port list before it.
xdotool key shift+Tab End shift+Home
xdotool type "$silentPort"
xdotool key Tab space
[ -n "$(timeout 10 xdotool search --sync --onlyvisible --name '^Find sensor$' | head -1)" ] ||
  { echo "no Find sensor dialog for $silentPort"; exit 1; }
await_request 4 10 "fc=4 slave=247" >/dev/null || { echo "no probe reached $silentPort"; exit 1; }
# Stop (from the answer time: "Keep searching", the list, Stop); it ends after its probe.
xdotool key Tab Tab Tab space
await_quiet 4 0.5 10 || { echo "Stop did not end the search on $silentPort"; exit 1; }
# The longest answer time, then "Search again", which tries the current settings first at
# 9600 baud, where the silent sensor hears it; Escape while that probe waits.
xdotool key shift+Tab shift+Tab shift+Tab End shift+Home
xdotool type 1000
xdotool key Tab Tab Tab space
await_request 4 5 "fc=4 slave=247" >/dev/null || { echo "Search again sent no probe"; exit 1; }
start=$(date +%s%N)
xdotool key Escape
await_dialog_gone || { echo "Escape did not close the dialog"; exit 1; }
closed=$(( ($(date +%s%N) - start) / 1000000 ))

close_window
echo "dialog $size at 96 dpi; found: '$identified', poll after Use: '$polled';" \
     "Escape mid-probe closed the dialog in $closed ms;" \
     "Alt+F4 to exit: $exit_ms ms, exit status $exit_status"
# Within a 1000 ms answer time, so only the search's own cancellation ends it so soon.
[ "$closed" -lt 500 ] && [ "$exit_status" -eq 0 ] && [ "$exit_ms" -lt 500 ]
