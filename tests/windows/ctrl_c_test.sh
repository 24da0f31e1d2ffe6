#!/usr/bin/env bash
# Ctrl-C in tarnwell-cli.exe under Wine: Wine hands a SIGINT to a console program as
# CTRL_C_EVENT, as Windows does for Ctrl-C in its console. A watch against a silent sensor is
# in a wait for a reply; it must end at once, as Windows ends a program Ctrl-C stopped
# (STATUS_CONTROL_C_EXIT, of which an exit status keeps the low byte, 0x3A). Runs on Linux
# beside the Windows tests, with the broker's sensor and the Wine server they use.
#   ctrl_c_test.sh TARNWELL_CLI_EXE
set -euo pipefail
program=$1

exec 3<>"/dev/tcp/127.0.0.1/${TARNWELL_SENSOR_BROKER:?run through scripts/test-windows}"
echo "--fault silent" >&3
read -r port <&3
[[ $port == COM* ]] || { echo "no sensor from the broker: $port"; exit 1; }

"$(dirname "$0")/wine-run" "$program" read "$port" --parity none --watch >/dev/null 2>&1 &
watch=$!
# The first request heard: the program now waits for the reply that does not come.
read -r -t 10 request <&3 || { echo "the program sent nothing"; exit 1; }
pid=$(pgrep -f "tarnwell-cli.exe read $port" | head -1)
start=$(date +%s%N)
kill -INT "$pid"
status=0
wait "$watch" || status=$?
took=$(( ($(date +%s%N) - start) / 1000000 ))
echo "Ctrl-C to exit: $took ms, exit status $status (after '$request')"
[ "$status" -eq $((0xC000013A & 0xFF)) ] && [ "$took" -lt 300 ]
