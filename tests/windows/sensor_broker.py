#!/usr/bin/env python3
"""Lends the Windows tests virtual sensors on COM ports. Each test program runs under Wine
and cannot start the Linux virtual sensor itself, so it connects here (127.0.0.1 only) and
sends one line of virtual-sensor options; the broker starts the sensor on a new
pseudo-terminal, maps it into the Wine prefix as the next free COM port
(dosdevices/comN -> /dev/pts/M) and answers "COMN". After that it passes on every request
the sensor hears, one line each, and takes "cycle" to power-cycle the sensor and "replace"
to put a new one from stock in its place (the next sensor of a line). When the test
closes the connection, the sensor ends and its COM port is unmapped.

Options beginning with "--ser2net rfc2217" or "--ser2net tcp" have ser2net serve the
sensor's pseudo-terminal on a free port of 127.0.0.1 as well, and the answer is the network
port's name ("rfc2217://127.0.0.1:PORT") instead: the Windows sockets' tests reach the
same sensor over the network. ser2net is started by its PID and ended the same way.

Usage: sensor_broker.py VIRTUAL_SENSOR WINEPREFIX PORT_FILE
Prints nothing; writes the TCP port it listens on into PORT_FILE once it listens.
"""
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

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


def free_local_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def listening(port):
    """Whether something listens on 127.0.0.1:port, read without connecting: ser2net takes
    one user at a time, and a test connection would open the pseudo-terminal."""
    wanted = "0100007F:%04X" % port
    with open("/proc/net/tcp") as table:
        return any(fields[1] == wanted and fields[3] == "0A"
                   for fields in (line.split() for line in table) if len(fields) > 3)


def start_ser2net(kind, device, directory):
    """ser2net serving device; (process, name) once it listens, or (None, None)."""
    port = free_local_port()
    accepter = "telnet(rfc2217),tcp" if kind == "rfc2217" else "tcp"
    configuration = os.path.join(directory, "ser2net.yaml")
    with open(configuration, "w") as f:
        f.write("%%YAML 1.1\n---\nconnection: &line\n  accepter: %s,127.0.0.1,%d\n"
                "  connector: serialdev,%s,9600e81,local\n" % (accepter, port, device))
    server = subprocess.Popen(["/usr/sbin/ser2net", "-n", "-d", "-c", configuration],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 5
    while not listening(port):
        if server.poll() is not None or time.monotonic() > deadline:
            server.kill()
            server.wait()
            return None, None
        time.sleep(0.005)
    return server, "%s://127.0.0.1:%d" % (kind, port)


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
        network = None
        if options[:1] == ["--ser2net"] and len(options) > 1:
            network, options = options[1], options[2:]
        number = take_port()
        if number is None:
            connection.sendall(b"ERROR no free COM port\n")
            return
        link = os.path.join(dosdevices, "com%d" % number)
        sensor = subprocess.Popen([virtual_sensor] + options, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        server = None
        directory = tempfile.TemporaryDirectory(prefix="ser2net-broker-")
        try:
            device = sensor.stdout.readline().strip()
            if not device.startswith("/dev/"):
                connection.sendall(b"ERROR the sensor did not start\n")
                return
            if network is not None:
                server, name = start_ser2net(network, device, directory.name)
                if server is None:
                    connection.sendall(b"ERROR ser2net did not start\n")
                    return
                answer = name
            else:
                if os.path.lexists(link):
                    os.remove(link)
                os.symlink(device, link)
                answer = "COM%d" % number
            connection.sendall((answer + "\n").encode())
            threading.Thread(target=relay_requests, args=(sensor, connection), daemon=True).start()
            for command in reader:
                if command.strip() == "cycle":
                    sensor.send_signal(signal.SIGHUP)
                if command.strip() == "replace":
                    sensor.send_signal(signal.SIGUSR1)
        except OSError:
            pass
        finally:
            if server is not None:
                server.terminate()
                try:
                    server.wait(timeout=1)
                except subprocess.TimeoutExpired:
                    server.kill()
                    server.wait()
            directory.cleanup()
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
