#!/usr/bin/env bash
# The Win32 window started as scripts/demo --windows starts it: the borrowed sensor's port and
# parity None on its command line, here beside a baud rate the window does not take. A box
# over the window names the refused value, the window polls the sensor with nothing typed,
# and it closes as ever once the box is answered.
#   start_options_test.sh TARNWELL_EXE CONTROL_TEXTS_EXE
set -euo pipefail
program=$1
texts=$2
source "$(dirname "$0")/window_driving.sh"

borrow_sensor 3
start_window "$program" --port "$sensor_port" --parity None --baud=9601
box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Command line$' | head -1 || true)
[ -n "$box" ] || { echo "no box named the refused baud rate"; exit 1; }
await_poll || { echo "no poll reached the sensor on $sensor_port"; exit 1; }
shown=$("$(dirname "$0")/wine-run" "$texts" | tr -d '\r')
grep -q -x -F "ComboBox	$sensor_port" <<<"$shown" ||
  { echo "the port list does not show $sensor_port:"; echo "$shown"; exit 1; }
xdotool windowfocus --sync "$box" key Return
timeout 5 sh -c "while xdotool search --onlyvisible --name '^Command line$' >/dev/null; do sleep 0.05; done" ||
  { echo "the box stayed open"; exit 1; }

close_window
echo "polled $sensor_port from the command line; Alt+F4 to exit: $exit_ms ms, exit status $exit_status"
[ "$exit_status" -eq 0 ]
