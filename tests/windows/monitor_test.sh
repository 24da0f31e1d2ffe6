#!/usr/bin/env bash
# The Win32 line monitor under Wine on a virtual X display, against the broker's sensor on a
# COM port, from the keyboard as a technician would: type the port, open the monitor with
# Alt+L, let it catch a few polls, Copy all, and find the poll's request and reply in hex on
# the clipboard; close the monitor with Escape, and the window still polls; open it twice and
# find one monitor; back in the window, the keyboard is where it was left; Alt+F4 in the
# window, and it exits 0, the monitor gone with it.
#   monitor_test.sh TARNWELL_EXE
# Where Wine differs from Windows: Wine hands its clipboard to X, so the test reads it with
# xclip as any X program would; its X clipboard has lines ending in a line feed alone, where
# Windows' has a carriage return before each.
set -euo pipefail
program=$1

source "$(dirname "$0")/window_driving.sh"

poll_borrowed_sensor "$program"

# The monitor's button is out of the tab order; its accelerator opens it.
xdotool key alt+l
monitor=$(timeout 10 xdotool search --sync --onlyvisible --name '^Line monitor$' | head -1 || true)
[ -n "$monitor" ] || { echo "Alt+L opened no monitor"; exit 1; }
# The keyboard is in the list when the monitor opens: Pause, Clear, then Copy all, pressed
# again until the monitor has caught a whole poll, its request and its reply.
xdotool windowfocus --sync "$monitor" key Tab Tab Tab
request='TX  F7 04 00 64 00 02 24 82   slave 247 read input registers 100-101, CRC good'
reply='^ +[0-9]+\.[0-9] ms +\+[0-9]+\.[0-9]  RX  F7 04 04 .*slave 247 reply, input registers: .*, CRC good$'
copied=
for _ in $(seq 50); do
  sleep 0.1
  xdotool key space
  copied=$(timeout 2 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
  grep -qF -- "$request" <<<"$copied" && grep -qE -- "$reply" <<<"$copied" && break
done
grep -qF -- "$request" <<<"$copied" || { echo "no poll's request on the clipboard:"; echo "$copied"; exit 1; }
grep -qE -- "$reply" <<<"$copied" || { echo "no poll's reply on the clipboard:"; echo "$copied"; exit 1; }

# Escape closes the monitor alone; the line goes on as before.
xdotool key Escape
timeout 5 sh -c "while xdotool search --onlyvisible --name '^Line monitor$' >/dev/null; do sleep 0.05; done" ||
  { echo "Escape left the monitor open"; exit 1; }
forget_requests 3
await_poll || { echo "no poll after the monitor closed"; exit 1; }

# One monitor at a time: Alt+L again brings the open one forward. The window closes with
# the monitor open, and takes it along.
xdotool windowfocus --sync "$window" key alt+l
monitor=$(timeout 10 xdotool search --sync --onlyvisible --name '^Line monitor$' | head -1 || true)
[ -n "$monitor" ] || { echo "Alt+L opened no monitor the second time"; exit 1; }
xdotool windowfocus --sync "$window" key alt+l
sleep 0.3
monitors=$(xdotool search --onlyvisible --name '^Line monitor$' | wc -l)
[ "$monitors" -eq 1 ] || { echo "$monitors monitors open at once"; exit 1; }

# The monitor is Wine's active window now. Wine draws its windows itself here and takes no
# activation from the X focus, so a click on the window's caption makes it the active one.
eval "$(xdotool getwindowgeometry --shell "$window")"
activate_window() {
  xdotool mousemove --window "$window" $((WIDTH / 2)) 8 click 1
  sleep 0.3
}

# Back in the window, the keyboard is where it was left: on the button Alt+L pressed, as a
# click would leave it, so Space opens the monitor again. Had it gone to the window itself,
# Space would do nothing.
xdotool windowfocus --sync "$monitor" key Escape
timeout 5 sh -c "while xdotool search --onlyvisible --name '^Line monitor$' >/dev/null; do sleep 0.05; done" ||
  { echo "Escape left the monitor open"; exit 1; }
activate_window
xdotool key space
monitor=$(timeout 5 xdotool search --sync --onlyvisible --name '^Line monitor$' | head -1 || true)
[ -n "$monitor" ] || { echo "back in the window, the keyboard was not where it was left"; exit 1; }

# The monitor just opened may take Wine's activation after the click: the click and Alt+F4
# go again until the window has gone.
for _ in 1 2 3; do
  activate_window
  xdotool key alt+F4
  for _ in $(seq 20); do
    kill -0 "$window_pid" 2>/dev/null || break 2
    sleep 0.05
  done
done
kill -0 "$window_pid" 2>/dev/null && { echo "Alt+F4 left the window open"; exit 1; }
status=0
wait "$window_pid" || status=$?
window_pid=
echo "copied $(wc -l <<<"$copied") rows, exit status $status"
[ "$status" -eq 0 ]
