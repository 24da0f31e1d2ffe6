#!/usr/bin/env python3
"""Lends the Windows tests virtual sensors on COM ports. Each test program runs under Wine
and cannot start the Linux virtual sensor itself, so it connects here (127.0.0.1 only) and
sends one line of virtual-sensor options; the broker starts the sensor on a new
pseudo-terminal, maps it into the Wine prefix as the next free COM port
(dosdevices/comN -> /dev/pts/M) and answers "COMN". After that it passes on every request
the sensor hears, one line each, and takes "cycle" to power-cycle the sensor and "replace"
to put a new one from stock in its place (the next sensor of a line). When the test
closes the connection, the sensor ends and its COM port is unmapped.

Usage: sensor_broker.py VIRTUAL_SENSOR WINEPREFIX PORT_FILE
Prints nothing; writes the TCP port it listens on into PORT_FILE once it listens.
"""
import os
import signal
import socket
import subprocess
import sys
import threading

# The machine's own UARTs are COM1 to COM4 in Wine's mapping; lent ports start above them.
FIRST_LENT_PORT = 5
LAST_LENT_PORT = 99

lock = threading.Lock()
ports_in_use = set()


def take_port():
    with lock:
        for number in range(FIRST_LENT_PORT, LAST_LENT_PORT + 1):
            if number not in ports_in_use:
                ports_in_use.add(number)
                return number
    return None


def give_back(number):
    with lock:
        ports_in_use.discard(number)


def relay_requests(sensor, connection):
    """Passes on the sensor's request lines until it ends or the test hangs up."""
    try:
        for line in sensor.stdout:
            connection.sendall(line.encode())
    except OSError:
        pass


def serve(connection, virtual_sensor, dosdevices):
    with connection:
        reader = connection.makefile("r", encoding="ascii", newline="\n")
        options = reader.readline().split()
        number = take_port()
        if number is None:
            connection.sendall(b"ERROR no free COM port\n")
            return
        link = os.path.join(dosdevices, "com%d" % number)
        sensor = subprocess.Popen([virtual_sensor] + options, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            device = sensor.stdout.readline().strip()
            if not device.startswith("/dev/"):
                connection.sendall(b"ERROR the sensor did not start\n")
                return
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(device, link)
            connection.sendall(("COM%d\n" % number).encode())
            threading.Thread(target=relay_requests, args=(sensor, connection), daemon=True).start()
            for command in reader:
                if command.strip() == "cycle":
                    sensor.send_signal(signal.SIGHUP)
                if command.strip() == "replace":
                    sensor.send_signal(signal.SIGUSR1)
        except OSError:
            pass
        finally:
            sensor.terminate()
            sensor.wait()
            if os.path.lexists(link):
                os.remove(link)
            give_back(number)


def main():
    virtual_sensor, prefix, port_file = sys.argv[1:4]
    dosdevices = os.path.join(prefix, "dosdevices")
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    with open(port_file + ".new", "w") as f:
        f.write("%d\n" % listener.getsockname()[1])
    os.rename(port_file + ".new", port_file)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, virtual_sensor, dosdevices),
                         daemon=True).start()


if __name__ == "__main__":
    main()
