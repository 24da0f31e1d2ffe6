#!/usr/bin/env bash
# The Windows programs as a German technician meets them, under Wine with LANG=de_DE.UTF-8
# (Wine takes each program's user locale from it): the command line and the window write
# readings with a decimal comma; a port that is not there is refused with a text of the
# system's own, in valid UTF-8 and never a bare error number; the system's text in the
# user's language stands in where the language asked for is missing. The window's port list
# holds the ports mapped into the prefix, at start and again, with a port lent since, when
# it drops down; the field starts on the first of them.
#
# Where Wine differs: Windows' serial drivers enter each port they run into
# HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, where the list reads them; Wine enters the ports its
# prefix maps when it starts, before the broker lends any, so the test enters the lent ones
# as a driver would. Wine has the English texts, so the command line's refusal is in
# English here, as on a Windows with English; a German Windows without them answers in
# German, which the language Wine lacks shows below. Wine's German texts are its own
# translations ("Datei nicht gefunden"), not Windows' wording. Wine's ports have no names.
#   german_test.sh TARNWELL_CLI_EXE TARNWELL_EXE CONTROL_TEXTS_EXE LINK_TESTS_EXE
set -euo pipefail
cli=$1
program=$2
texts=$3
linkTests=$4
run=$(dirname "$0")/wine-run

# Wine takes the locale through the C library, which needs it compiled: where the system
# has none, into the test's build folder. Run again with it, so the shell has it too.
if [ -z "${TARNWELL_GERMAN:-}" ]; then
  if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
    export LOCPATH=$PWD/locales
    mkdir -p "$LOCPATH"
    [ -d "$LOCPATH/de_DE.UTF-8" ] || localedef -i de_DE -f UTF-8 "$LOCPATH/de_DE.UTF-8" >/dev/null 2>&1 || true
  fi
  exec env TARNWELL_GERMAN=1 LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 "$0" "$@"
fi

# What the window shows now (control_texts.cpp), without the CR of a Windows program's lines.
shown_now() { "$run" "$texts" | tr -d '\r'; }
valid_utf8() { iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1; }
fail() { echo "$*"; exit 1; }

source "$(dirname "$0")/window_driving.sh"

# register_port COMn: enters the port as a Windows serial driver does; unregister_ports
# takes out all this test entered.
serialcomm='HKLM\HARDWARE\DEVICEMAP\SERIALCOMM'
registered=()
register_port() {
  "$run" reg add "$serialcomm" /v "\\Device\\Lent$1" /d "$1" /f >/dev/null 2>&1
  registered+=("$1")
}
unregister_ports() {
  local p
  for p in "${registered[@]}"; do
    "$run" reg delete "$serialcomm" /v "\\Device\\Lent$p" /f >/dev/null 2>&1 || true
  done
}
trap 'stop_window; unregister_ports' EXIT

borrow_sensor 3
port=$sensor_port
register_port "$port"

# The command line.
# Console programs end their lines in CR LF.
reading=$("$run" "$cli" read "$port" --parity none | tr -d '\r')
[ "$reading" = "profile 1: 21,500    1,000    -2,000  " ] || fail "the reading: '$reading'"
status=0
refusal=$("$run" "$cli" read COM97 2>&1 >/dev/null | tr -d '\r') || status=$?
[ "$status" -eq 2 ] || fail "a missing port ended with $status"
printf '%s' "$refusal" | valid_utf8 || fail "the refusal is not UTF-8: $refusal"
[[ $refusal == 'Can not open serial port "\\.\COM97": '?*'. The device is not there; check the port name and the cable.'* ]] ||
  fail "the refusal: $refusal"
! grep -Eq '(^|: )(Error|Fehler) [0-9]+' <<<"$refusal" || fail "a bare error number: $refusal"
german=$("$run" "$linkTests" --gtest_filter='SystemMessage.*' | tr -d '\r' | sed -n 's/^ERROR_FILE_NOT_FOUND in the user.s language: //p')
printf '%s' "$german" | valid_utf8 || fail "the system's text is not UTF-8"
[ "$german" = "Datei nicht gefunden" ] || fail "no German text where English is missing: '$german'"

# The window: the field starts on the first port listed (Wine's prefix enters COM1 of its
# own), the lent one among them.
start_window "$program"
shown=$(shown_now)
printf '%s' "$shown" | valid_utf8 || fail "the window's texts are not UTF-8"
grep -qx "item	$port" <<<"$shown" || fail "the port list lacks $port: $shown"
first=$(grep -m1 '^item	' <<<"$shown" | cut -f2)
grep -qx "ComboBox	$first" <<<"$shown" || fail "the field does not start on $first: $shown"

# The lent port typed over the first, parity None, as the other Windows tests use (the
# current parity, fourth stop after the port list), then a reading with a comma.
xdotool key End BackSpace BackSpace BackSpace BackSpace
xdotool type "$port"
xdotool key Tab Tab Tab Tab Home
measurement=
for _ in $(seq 60); do
  measurement=$(shown_now | grep -F '21,500' || true)
  [ -n "$measurement" ] && break
  sleep 0.1
done
[ "$measurement" = "Static	21,500    1,000    -2,000  " ] || fail "the window's reading: $(shown_now | grep Static)"

# A port lent since is in the list once it drops down, the field as it was.
borrow_sensor 4 --fault silent
later=$sensor_port
register_port "$later"
listed=$("$run" "$texts" drop | tr -d '\r')
grep -qx "item	$later" <<<"$listed" || fail "the list dropped down without $later: $listed"
grep -qx "ComboBox	$port" <<<"$listed" || fail "the field lost its text: $listed"
"$run" "$texts" close >/dev/null
exit_status=0
wait "$window_pid" || exit_status=$?
window_pid=
echo "CLI: '$reading'; refusal: '$refusal'; German: '$german'; window: '$measurement'; listed $port, then $later"
[ "$exit_status" -eq 0 ]
