#!/usr/bin/env bash
# The Win32 window's record of readings under Wine, from the keyboard alone: type the port
# and parity None, Tab to "Record..." and Space; the system's Save dialog offers a dated
# name and takes the record's path; the window says where it records and the button now
# stops it; every poll becomes a row on the disk, the local time with its offset and the
# values with their points; Space on the button again ends the record and no more rows come.
# A file that is not a record is then refused in a box and left as it was. Prints the rows'
# cadence and the time from Space to "Recording to".
#   record_window_test.sh TARNWELL_EXE CONTROL_TEXTS_EXE
set -euo pipefail
program=$1
texts=$2
source "$(dirname "$0")/window_driving.sh"

borrow_sensor 3
port=$sensor_port
folder=$(mktemp -d)
trap 'stop_window; rm -rf "$folder"' EXIT
record=$folder/readings.csv
foreign=$folder/notes.csv
printf 'Notizen\r\nKalibrierung 1,5\r\n' >"$foreign"

# What the main window shows now, without the CR of a Windows program's lines.
window_shows() {
  "$(dirname "$0")/wine-run" "$texts" | tr -d '\r'
}
rows() {
  [ -f "$record" ] && echo $(( $(wc -l <"$record") - 1 )) || echo 0
}
# The Save dialog, opened by Space on the button that has the keyboard, takes path and
# Enter; the dialog must offer the day's dated name first.
choose_file() {
  xdotool key space
  timeout 10 xdotool search --sync --onlyvisible --name '^Record readings to$' >/dev/null ||
    { echo "Record... opened no file dialog"; window_shows; exit 1; }
  sleep 0.3
  "$(dirname "$0")/wine-run" "$texts" --window '#32770' | tr -d '\r' |
    grep -q -F "readings $(date +%F).csv" || { echo "the file dialog offers no dated name"; exit 1; }
  # A file name takes no "/", so the path goes in as Windows writes it.
  xdotool key End shift+Home
  xdotool type "Z:${1//\//\\}"
  xdotool key Return
  timeout 5 sh -c "while xdotool search --onlyvisible --name '^Record readings to\$' >/dev/null; do sleep 0.05; done" ||
    { echo "the file dialog stayed open"; exit 1; }
}

start_window "$program"
xdotool key End BackSpace BackSpace BackSpace BackSpace
xdotool type "$port"
xdotool key Tab Tab Tab Tab Home
await_request 3 10 "fc=4 slave=247" >/dev/null || { echo "no poll reached $port"; exit 1; }

# From the current parity: the address, the new group's three, Set, then Record...
xdotool key Tab Tab Tab Tab Tab Tab
start=$(date +%s%N)
choose_file "$record"
window_shows | grep -q -x -F "Button	Stop recording" ||
  { echo "the button does not stop the record:"; window_shows; exit 1; }
shown=$(window_shows | grep -E -m1 '^Static	Recording to ' || true)
started_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[[ $shown == *'readings.csv. "Stop recording" ends it.' ]] ||
  { echo "the window does not say where it records:"; window_shows; exit 1; }
for _ in $(seq 100); do [ "$(rows)" -ge 3 ] && break; sleep 0.1; done
[ "$(rows)" -ge 3 ] || { echo "fewer than 3 rows in 10 s:"; cat "$record"; exit 1; }
head -1 "$record" | grep -q -x -F $'time,port,address,baud,parity,profile,value 1,value 2,value 3,diagnosis\r' ||
  { echo "no header:"; cat "$record"; exit 1; }
row=$(sed -n 3p "$record" | tr -d '\r')
# The port as the window opens it, in the device namespace.
[[ ${row%%,*} =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}\.[0-9]{3}[+-][0-9]{2}:[0-9]{2}$ ]] &&
  [ "${row#*,}" = "\\\\.\\$port,247,9600,None,1,21.500,1.000,-2.000," ] ||
  { echo "the row is not the poll's: $row"; exit 1; }
first=$(sed -n 2p "$record" | cut -c12-23)
last=$(sed -n 3p "$record" | cut -c12-23)

# Space again: the record ends; the poll under way may still add its row, no later one does.
xdotool key space
sleep 0.3
window_shows | grep -q -x -F "Button	Record..." ||
  { echo "the record did not end:"; window_shows; exit 1; }
ended=$(rows)
sleep 2.5
[ "$(rows)" -le $(( ended + 1 )) ] || { echo "rows came after the record ended"; exit 1; }

# A file that is not a record: a box says so, and the file is as it was.
choose_file "$foreign"
box=$(timeout 5 xdotool search --sync --onlyvisible --name '^Record of readings$' | head -1 || true)
[ -n "$box" ] || { echo "the foreign file was not refused in a box"; window_shows; exit 1; }
xdotool windowfocus --sync "$box" key Return
[ "$(cat "$foreign")" = "$(printf 'Notizen\r\nKalibrierung 1,5\r\n')" ] ||
  { echo "the foreign file was changed"; exit 1; }
window_shows | grep -q -x -F "Button	Record..." || { echo "a refused file started a record"; exit 1; }

close_window
echo "Space to 'Recording to': $started_ms ms; rows at $first and $last;" \
     "Alt+F4 to exit: $exit_ms ms, exit status $exit_status"
[ "$exit_status" -eq 0 ] && [ "$exit_ms" -lt 500 ]
