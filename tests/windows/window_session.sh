# Sourced by the Win32 window's tests: a sensor borrowed from the broker on a COM port, and
# the window started under Wine on the display scripts/test-windows gives the Wine server,
# with the keyboard in it. Sets port, window (the X window) and window_pid; the window is
# killed when the test ends, unless the test has waited for it and emptied window_pid.
#   source window_session.sh TARNWELL_EXE

exec 3<>"/dev/tcp/127.0.0.1/${TARNWELL_SENSOR_BROKER:?run through scripts/test-windows}"
echo "" >&3
read -r port <&3
[[ $port == COM* ]] || { echo "no sensor from the broker: $port"; exit 1; }

# The Wine server's desktop took its display when scripts/test-windows started it.
[ -n "${DISPLAY:-}" ] || { echo "no display: run through scripts/test-windows"; exit 1; }
window_pid=
output=$(mktemp)
cleanup() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
  rm -f "$output"
}
trap cleanup EXIT

"$(dirname "${BASH_SOURCE[0]}")/wine-run" "$1" >"$output" 2>&1 &
window_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Tarnwell$' | head -1 || true)
[ -n "$window" ] || { echo "the window did not appear:"; cat "$output"; exit 1; }
xdotool windowfocus --sync "$window"
