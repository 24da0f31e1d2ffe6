#!/usr/bin/env bash
# The Win32 trend under Wine on a virtual X display, against the broker's sensor on a COM
# port, from the keyboard: type the port, open the trend with Alt+T, let it take a few polls,
# and find in a screenshot of it each measurement's colour, in its own plot, top to bottom;
# Escape closes it alone, and the window still polls. The pixels of the model's very points
# are checked by window_tests_win32; this is the real window, drawn as Wine draws it.
#   trend_window_test.sh TARNWELL_EXE [PNG]   (PNG: where to keep the screenshot)
set -euo pipefail
program=$1
kept=${2:-}

source "$(dirname "$0")/window_driving.sh"

poll_borrowed_sensor "$program"

xdotool key alt+t
trend=$(timeout 10 xdotool search --sync --onlyvisible --name '^Trend$' | head -1 || true)
[ -n "$trend" ] || { echo "Alt+T opened no trend"; exit 1; }
# Two polls a second apart, each drawn within the trend's refresh.
for _ in 1 2; do
  forget_requests 3
  await_poll || { echo "no poll with the trend open"; exit 1; }
done
sleep 1

picture=$(mktemp --suffix .png)
trap 'rm -f "$picture"; stop_window' EXIT
import -window "$trend" "$picture"
[ -z "$kept" ] || cp "$picture" "$kept"
# The rows each series' colour (window/trend_model.h) covers, from ImageMagick's list of
# pixels: "x,y: (...)  #RRGGBB  ...".
pixels=$(convert "$picture" txt:-)
middle=()
for colour in '#005ABE' '#C8281E' '#00823C'; do
  rows=$(awk -v colour="$colour" -F'[,:]' 'index($0, colour) { print $2 }' <<<"$pixels" | sort -n | uniq)
  [ -n "$rows" ] || { echo "no pixel of $colour in the trend"; exit 1; }
  count=$(wc -l <<<"$rows")
  middle+=("$(sed -n "$(( (count + 1) / 2 ))p" <<<"$rows")")
done
echo "series' middle rows: ${middle[*]}"
[ "${middle[0]}" -lt "${middle[1]}" ] && [ "${middle[1]}" -lt "${middle[2]}" ] ||
  { echo "the series are not in their plots, top to bottom"; exit 1; }

# Escape closes the trend alone; the line goes on as before.
xdotool windowfocus --sync "$trend" key Escape
timeout 5 sh -c "while xdotool search --onlyvisible --name '^Trend$' >/dev/null; do sleep 0.05; done" ||
  { echo "Escape left the trend open"; exit 1; }
forget_requests 3
await_poll || { echo "no poll after the trend closed"; exit 1; }
close_window
echo "exit status $exit_status"
[ "$exit_status" -eq 0 ]
