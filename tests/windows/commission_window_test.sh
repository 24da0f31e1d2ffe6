#!/usr/bin/env bash
# The Win32 "Commission sensors" dialog under Wine, from the keyboard alone as a technician
# would: in the main window type the port and parity None, Tab to "Commission..." and
# Enter; the main window's polls pause while the dialog is open, and Enter before a record
# is chosen is refused in words with nothing sent. Type the plan (first address 3, new baud
# rate 19200, new parity None, the record on the disk, the first sensor's label with a comma
# and an umlaut) and Enter starts the run. When the step asks for the power cycle, the
# broker's sensor is power-cycled; its row appears in the dialog's table and in the record
# on the disk, label quoted as CSV requires. Stop while the run waits for the next sensor
# ends it with nothing more recorded; Escape closes the dialog; the next sensor from stock
# is connected and the main window polls it again. A second run into the same record, chosen
# this time with "Browse..." in the system's Save dialog, is under way when Windows ends the
# session: its sensor is recorded as incomplete. Prints the tool's time from Enter to the
# request for the power cycle and from the power cycle to the row.
#
# Where Wine differs: a pty's Even parity is now and then refused, so the sensors arrive at
# parity None and the line stays at None. The dialog's table is a report list, whose rows
# control-texts reads through memory lent in the window's process, as on Windows, where
# the system carries no text of a common control's messages between processes either.
# Enter reaches the dialog's default button through IsDialogMessage, which asks the window
# for it with DM_GETDEFID on Windows and under Wine alike.
#   commission_window_test.sh TARNWELL_EXE CONTROL_TEXTS_EXE
set -euo pipefail
program=$1
texts=$2
source "$(dirname "$0")/window_driving.sh"

borrow_sensor 3
port=$sensor_port
folder=$(mktemp -d)
trap 'stop_window; rm -rf "$folder"' EXIT
record=$folder/record.csv
label='Tank 3 top, ü'

# What the dialog shows now (control_texts.cpp), without the CR of a Windows program's lines.
dialog_shows() {
  "$(dirname "$0")/wine-run" "$texts" --window TarnwellCommission | tr -d '\r'
}
# Waits up to $1 s until the dialog shows a line that matches the extended pattern $2;
# prints it.
await_shown() {
  local until=$(( $(date +%s) + $1 )) line
  while [ "$(date +%s)" -lt "$until" ]; do
    line=$(dialog_shows | grep -E -m1 -- "$2" || true)
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.2
  done
  return 1
}

start_window "$program"
# The port, then parity None in the current group (port list, Find, Commission, baud rate,
# parity): the sensors' arrival settings the dialog starts from.
xdotool key End BackSpace BackSpace BackSpace BackSpace
xdotool type "$port"
xdotool key Tab Tab Tab Tab Home
await_request 3 10 "fc=4 slave=247" >/dev/null || { echo "no poll reached $port"; exit 1; }

# Back to "Commission..." and Enter.
xdotool key shift+Tab shift+Tab Return
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Commission sensors$' | head -1 || true)
[ -n "$dialog" ] || { echo "Enter opened no Commission dialog"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$dialog")"
size="${WIDTH}x${HEIGHT}"
# From the arrival address: its baud rate, parity, "Search", then the first address. Tab
# selects a field's text, so typing replaces it. Enter there, with no record chosen yet, is
# refused in words, and nothing goes on the line, where the main window's ticks (every
# 0.1 s) wait too while the dialog is open.
sleep 0.3
forget_requests 3
xdotool key Tab Tab Tab Tab
xdotool type 3
xdotool key Return
refused=$(await_shown 5 "^Static	Choose the record's file") ||
  { echo "the plan without a record was not refused:"; dialog_shows; exit 1; }
if read -r -t 1 request <&3; then
  echo "the line is used with the dialog open, its plan refused: $request"
  exit 1
fi

# On from the first address: the step, count (empty: no end), the list of addresses; the
# new baud rate (one below 9600: 19200), the new parity, the record typed, past "Browse...",
# the first sensor's label. Enter in the label's field starts the run, and the field names
# its sensor.
xdotool key Tab Tab Tab Tab Down Tab Home Tab
xdotool type "Z:$record"
xdotool key Tab Tab
# The display's US keyboard has no ü: xdotool binds a key to it for the moment, and Wine
# now and then misses such a key, so it goes again until the field shows it.
xdotool type "${label%ü}"
umlauts=0
while [ "$umlauts" -lt 5 ]; do
  xdotool key udiaeresis
  umlauts=$(( umlauts + 1 ))
  await_shown 1 "^Edit	$label\$" >/dev/null && break
done
start=$(date +%s%N)
xdotool key Return
await_shown 5 '^Static	Label of sensor 1 \(to get address 3\)$' >/dev/null ||
  { echo "the label's field names no sensor:"; dialog_shows; exit 1; }

# The run finds the sensor, checks the line, writes and reads back, then asks for the
# power cycle.
asked=$(await_shown 15 'power off and power on') ||
  { echo "no power cycle asked for:"; dialog_shows; exit 1; }
asked_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo cycle >&3
cycled=$(date +%s%N)
row=$(await_shown 10 '^row	') || { echo "no row in the table:"; dialog_shows; exit 1; }
row_ms=$(( ($(date +%s%N) - cycled) / 1000000 ))
[[ $row == "row	3	$label	1	verified	"* ]] || { echo "the table's row: $row"; exit 1; }
grep -q "$port,\"$label\",1,247,9600,None,3,19200,None,verified,21.500,1.000,-2.000," "$record" ||
  { echo "the record lacks the row:"; cat "$record"; exit 1; }

# The run waits for the next sensor now; Stop (from the label: the table, Continue, and
# Skip passed over, as no sensor has answered yet) ends it with nothing more in the record.
# Enter presses the push button Tab brought the keyboard to, as in a dialog box: Stop, not
# the default Continue (IsDialogMessage gives a push button the default style as Tab moves
# onto it, and asks DM_GETDEFID for the default once the keyboard is elsewhere).
xdotool key Tab Tab Tab Return
ended=$(await_shown 5 'Commissioning ends') || { echo "Stop did not end the run:"; dialog_shows; exit 1; }
[[ $ended == *"1 verified, 0 not done."* ]] || { echo "the end: $ended"; exit 1; }
rows=$(grep -c ',verified,' "$record")
[ "$rows" -eq 1 ] || { echo "$rows rows recorded"; cat "$record"; exit 1; }

xdotool key Escape
timeout 5 sh -c "while xdotool search --onlyvisible --name '^Commission sensors\$' >/dev/null; do sleep 0.05; done" ||
  { echo "Escape left the dialog open"; exit 1; }
# The next sensor from stock answers where the main window polls: the ticks are back.
echo replace >&3
forget_requests 3
await_request 3 5 "fc=4 slave=247" >/dev/null || { echo "no poll after the dialog closed"; exit 1; }

# Again, into the same record, and Windows ends the session while the run waits for the
# power cycle: Windows may end the process at any moment after WM_ENDSESSION, so the
# sensor under way is on the disk before the message returns.
xdotool key Return
timeout 10 xdotool search --sync --onlyvisible --name '^Commission sensors$' >/dev/null ||
  { echo "Enter opened no Commission dialog again"; exit 1; }
sleep 0.3
xdotool key Tab Tab Tab Tab
xdotool type 4
# This time the record is chosen with "Browse...": the system's Save dialog opens at a name
# with the day's date, takes the record's path and, as it exists, asks nothing more.
xdotool key Tab Tab Tab Tab Down Tab Home Tab Tab space
timeout 10 xdotool search --sync --onlyvisible --name '^Record file$' >/dev/null ||
  { echo "Browse opened no file dialog"; dialog_shows; exit 1; }
sleep 0.3
offered=$("$(dirname "$0")/wine-run" "$texts" --window '#32770' | tr -d '\r' |
          grep -c -F "commissioning $(date +%F).csv" || true)
[ "$offered" -gt 0 ] || { echo "the file dialog offers no dated name"; exit 1; }
# The session's end before a run, with the file dialog open above the Commission dialog's
# own code: nothing to record, and both dialogs stay.
"$(dirname "$0")/wine-run" "$texts" end-session
sleep 0.3
xdotool search --onlyvisible --name '^Record file$' >/dev/null ||
  { echo "the session's end before a run took the file dialog away"; exit 1; }
# A file name takes no "/", so the path goes in as Windows writes it.
xdotool key End shift+Home
xdotool type "Z:${record//\//\\}"
xdotool key Return
timeout 5 sh -c "while xdotool search --onlyvisible --name '^Record file\$' >/dev/null; do sleep 0.05; done" ||
  { echo "the file dialog stayed open:"; "$(dirname "$0")/wine-run" "$texts" --window '#32770'; exit 1; }
await_shown 5 '^Edit	Z:.*record\.csv$' >/dev/null ||
  { echo "the record's field did not take the file chosen:"; dialog_shows; exit 1; }
xdotool key Tab Return
await_shown 15 'power off and power on' >/dev/null ||
  { echo "no power cycle asked for the second sensor:"; dialog_shows; exit 1; }
"$(dirname "$0")/wine-run" "$texts" end-session
ended_row="$port,,1,247,9600,None,4,19200,None,incomplete: stopped while waiting for the power cycle; a write was sent,"
grep -q -F "$ended_row" "$record" ||
  { echo "the session's end left no row for the sensor under way:"; cat "$record"; exit 1; }

close_window
echo "dialog $size at 96 dpi; refused: '${refused#Static	}';" \
     "Enter to the power cycle asked: $asked_ms ms;" \
     "power cycle to the row in the table: $row_ms ms; row: '$row' (ü pressed $umlauts times);" \
     "Alt+F4 to exit: $exit_ms ms, exit status $exit_status"
[ "$exit_status" -eq 0 ] && [ "$exit_ms" -lt 500 ]
