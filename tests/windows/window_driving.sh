# Sourced by the Win32 window's tests under scripts/test-windows: a sensor borrowed from the
# broker, the window started on the Wine server's display, and Alt+F4 timed until the
# window's process has exited. Needs `set -euo pipefail` in the test.

[ -n "${DISPLAY:-}" ] || { echo "no display: run through scripts/test-windows"; exit 1; }
: "${TARNWELL_SENSOR_BROKER:?run through scripts/test-windows}"

# borrow_sensor FD [OPTIONS...]: a virtual sensor with OPTIONS on a COM port, named in
# $sensor_port; every request it hears comes as a line on descriptor FD.
borrow_sensor() {
  local fd=$1
  shift
  eval "exec $fd<>/dev/tcp/127.0.0.1/$TARNWELL_SENSOR_BROKER"
  echo "$*" >&"$fd"
  read -r sensor_port <&"$fd"
  [[ $sensor_port == COM* ]] || { echo "no sensor from the broker: $sensor_port"; exit 1; }
}

# await_request FD SECONDS PREFIX: waits up to SECONDS for a request on descriptor FD that
# starts with PREFIX; prints it.
await_request() {
  local request
  while read -r -t "$2" request <&"$1"; do
    if [[ $request == "$3"* ]]; then
      echo "$request"
      return 0
    fi
  done
  return 1
}

# forget_requests FD: forgets the requests heard so far, so the next one read is a new one.
forget_requests() {
  local request
  while read -r -t 0 <&"$1"; do read -r request <&"$1"; done
}

# await_poll: waits up to 10 s for a poll on descriptor 3 to reach the sensor.
await_poll() { await_request 3 10 "fc=4 slave=247" >/dev/null; }

# poll_borrowed_sensor PROGRAM: a sensor on descriptor 3, the window started and its port
# typed, with parity None (under Wine a pty's Even parity is now and then refused; the
# current parity is the fourth stop after the port list: "Find sensor...", "Commission...",
# the baud rate), and a poll heard.
poll_borrowed_sensor() {
  borrow_sensor 3
  start_window "$1"
  xdotool key End BackSpace BackSpace BackSpace BackSpace
  xdotool type "$sensor_port"
  xdotool key Tab Tab Tab Tab Home
  await_poll || { echo "no poll reached the sensor on $sensor_port"; exit 1; }
}

window_pid=
window_output=$(mktemp)
stop_window() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
  rm -f "$window_output"
}
trap stop_window EXIT

# start_window PROGRAM [ARGUMENTS...]: runs it, and waits until its window named "Tarnwell"
# is there and has the keyboard; the X window in $window.
start_window() {
  "$(dirname "${BASH_SOURCE[0]}")/wine-run" "$@" >"$window_output" 2>&1 &
  window_pid=$!
  # Shown, not only created: reading the ports present at start leaves the window a while
  # unmapped, and an unmapped window takes no keyboard.
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarnwell$' | head -1 || true)
  [ -n "$window" ] || { echo "the window did not appear:"; cat "$window_output"; exit 1; }
  xdotool windowfocus --sync "$window"
}

# close_window: Escape in the window, which leaves a main window open, then Alt+F4, and the
# process's exit status in $exit_status and the milliseconds from Alt+F4 to its exit in
# $exit_ms.
close_window() {
  xdotool windowfocus --sync "$window"
  xdotool key Escape
  sleep 0.3
  kill -0 "$window_pid" 2>/dev/null || { echo "Escape closed the main window"; exit 1; }
  xdotool windowfocus --sync "$window"
  local start
  start=$(date +%s%N)
  xdotool key alt+F4
  exit_status=0
  wait "$window_pid" || exit_status=$?
  window_pid=
  exit_ms=$(( ($(date +%s%N) - start) / 1000000 ))
}
