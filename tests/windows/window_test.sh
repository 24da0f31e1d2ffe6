#!/usr/bin/env bash
# The Win32 window under Wine on a virtual X display, against the broker's sensor on a COM
# port, driven as a technician would: type the port into "Serial Port", wait for an answered
# poll, set a new address and find the power-cycle prompt, then press Escape, which leaves
# the window open, and close it with Alt+F4: it must exit 0 within 0.5 s. Controls inside a Wine window are not X windows; they are
# reached as a technician reaches them from the keyboard, through the tab order, which the
# test checks on the way. Runs beside the Windows tests, with the broker, the Wine server
# and the display they use.
#   window_test.sh TARNWELL_EXE
set -euo pipefail
program=$1
# The Wine server's desktop took its display when scripts/test-windows started it.
source "$(dirname "$0")/window_driving.sh"

borrow_sensor 3
port=$sensor_port
start_window "$program"

# The keyboard is in the port list when the window opens. Parity None in both groups, as
# the other Windows tests use: under Wine a pty's Even parity is now and then refused. The
# current parity is the fourth stop after the port list ("Find sensor...", "Commission...",
# the baud rate).
xdotool key End BackSpace BackSpace BackSpace BackSpace
xdotool type "$port"
xdotool key Tab Tab Tab Tab Home

answered=
while read -r -t 10 request <&3; do
  if [[ $request == "fc=4 slave=247"* ]]; then
    answered=$request
    break
  fi
done
[ -n "$answered" ] || { echo "no poll reached the sensor on $port"; exit 1; }

# From the current parity: the address, the new baud rate, the new parity, the new address.
xdotool key Tab Tab Tab Home Tab
xdotool key End BackSpace BackSpace BackSpace
xdotool type 17
xdotool key Tab space
prompt=$(timeout 10 xdotool search --sync --onlyvisible --name '^Parameters updated$' | head -1 || true)
[ -n "$prompt" ] || { echo "no power-cycle prompt after Set"; exit 1; }
written=
while read -r -t 1 request <&3; do
  [[ $request == "fc=16 "* ]] && written=$request
done
[ -n "$written" ] || { echo "Set wrote nothing to the sensor"; exit 1; }
xdotool windowfocus --sync "$prompt" key Return
timeout 5 sh -c "while xdotool search --onlyvisible --name '^Parameters updated$' >/dev/null; do sleep 0.05; done"

close_window
echo "poll: '$answered', Set: '$written', Alt+F4 to exit: $exit_ms ms, exit status $exit_status"
[ "$exit_status" -eq 0 ] && [ "$exit_ms" -lt 500 ]
