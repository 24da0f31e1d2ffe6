#!/usr/bin/env python3
"""tarnwell-cli.exe commission --label-prompt with the label typed into its console: Wine
makes a console of the terminal a program is started from, so the program runs on a
pseudo-terminal and reads the label with ReadConsoleW in UTF-16, which it turns into UTF-8
for the record ("Behälter Süd, 3" quoted as CSV requires). The sensor is power-cycled
through the broker when the program asks.

Where Wine differs: its console switches the terminal to raw mode only once the program
first reads; typed before that, the terminal's own line discipline turns Enter into a line
feed that the console then takes as Ctrl-J. The test types once the terminal is raw, as a
technician types after the prompt. On Windows the console's code page is the one that
differs, which the UTF-16 read makes no matter.

Usage: console_label_test.py TARNWELL_CLI_EXE
"""
import os
import pty
import select
import shutil
import socket
import sys
import tempfile
import termios
import time

LABEL = "Behälter Süd, 3"
program = sys.argv[1]
wine_run = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine-run")


def fail(why, output=b""):
    print(why)
    if output:
        print(output.decode("utf-8", "replace"))
    sys.exit(1)


broker = socket.create_connection(("127.0.0.1", int(os.environ["TARNWELL_SENSOR_BROKER"])))
broker.sendall(b"\n")  # a sensor from stock
replies = broker.makefile("r", encoding="ascii", newline="\n")
port = replies.readline().strip()
if not port.startswith("COM"):
    fail("no sensor from the broker: " + port)

folder = tempfile.mkdtemp()
record = os.path.join(folder, "record.csv")
pid, terminal = pty.fork()
if pid == 0:
    os.execv(wine_run, [wine_run, program, "commission", port, "--parity", "none",
                        "--first-address", "5", "--count", "1", "--label-prompt",
                        "--record", "Z:" + record])

output = b""


def await_output(text, seconds):
    """Reads the program's terminal until text has appeared in it; false when it never does."""
    global output
    until = time.monotonic() + seconds
    while text.encode() not in output:
        left = until - time.monotonic()
        if left <= 0 or not select.select([terminal], [], [], left)[0]:
            return False
        try:
            data = os.read(terminal, 4096)
        except OSError:  # the program has ended
            return False
        if not data:
            return False
        output += data
    return True


try:
    if not await_output("then Enter:", 20):
        fail("no prompt for the label:", output)
    until = time.monotonic() + 10
    while termios.tcgetattr(terminal)[3] & termios.ICANON:
        if time.monotonic() > until:
            fail("the console never took the terminal", output)
        time.sleep(0.05)
    os.write(terminal, (LABEL + "\r").encode())
    if not await_output("power off and power on", 20):
        fail("no power cycle asked for:", output)
    broker.sendall(b"cycle\n")
    if not await_output("Commissioning ends", 20):
        fail("commissioning did not end:", output)
    _, status = os.waitpid(pid, 0)
    pid = 0
    if os.waitstatus_to_exitcode(status) != 0:
        fail("exit status %d:" % os.waitstatus_to_exitcode(status), output)
    with open(record, encoding="utf-8", errors="replace", newline="") as f:
        text = f.read()
    row = ',%s,"%s",1,247,9600,None,5,9600,None,verified,' % (port, LABEL)
    if row not in text:
        fail("the record has no row " + row + ":\n" + text)
finally:
    if pid:
        os.kill(pid, 9)
    broker.close()
    shutil.rmtree(folder)
