# Boots Debian's own kernel under QEMU with one emulated serial adapter, so the Linux
# programs run on the kernel's real serial drivers (8250, usbserial + ftdi_sio) rather than
# on a pseudo-terminal. The guest mounts the host's / read-only over 9p and chroots into it,
# so the built programs and their libraries run as they are. The adapter's far end is a
# pseudo-terminal this module owns for the whole boot, relayed to whichever virtual sensor a
# case starts; QEMU sets the guest's baud rate on it, and its trace tells the parity.
import os
import re
import select
import shutil
import socket
import struct
import subprocess
import tempfile
import termios
import threading
import time

KERNEL_CACHE = os.environ.get(
    "TARNWELL_GUEST_KERNEL",
    os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")),
                 "tarnwell", "guest-kernel"))

# What each adapter needs beyond the built-in 8250: the console and 9p for every boot.
BASE_MODULES = ["virtio_pci", "virtio_console", "9pnet_virtio", "9p"]
ADAPTER_MODULES = {"uart": [], "ftdi": ["xhci_pci", "ftdi_sio"]}
GUEST_PORT = {"uart": "/dev/ttyS0", "ftdi": "/dev/ttyUSB0"}

# Events QEMU writes to the trace: the line's settings as the guest programs them, and for the
# UART every register access (offset 4 is the modem control register, bit 1 RTS).
TRACE_EVENTS = ["serial_update_parameters", "serial_write", "usb_serial_set_baud",
                "usb_serial_set_data"]

INIT = r"""#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for m in $(cat /modules); do insmod /lib/modules/$m.ko || echo "insmod $m failed" > /dev/kmsg; done
while [ ! -e /dev/hvc1 ]; do sleep 0.1; done
mkdir -p /newroot
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=262144,cache=loose host /newroot
mount -t proc proc /newroot/proc
mount -t sysfs sys /newroot/sys
mount -t devtmpfs dev /newroot/dev
mkdir -p /newroot/dev/pts
mount -t devpts devpts /newroot/dev/pts
mount -t tmpfs tmp /newroot/tmp
mount -t tmpfs run /newroot/run
mkdir -p /newroot/run/lock
# The build's folder comes as a share of its own: a clone under /tmp or /run would be hidden
# by the guest's own folders just mounted there.
build=$(cat /build-dir)
mkdir -p "/newroot$build"
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=262144,cache=loose build "/newroot$build"
export PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/tmp LANG=C.UTF-8
# The hvc driver resets a console's settings on its last close: set them once it is held.
exec 3<>/dev/hvc1
stty -F /dev/hvc1 raw -echo
exec chroot /newroot /bin/bash -c '
stty raw -echo
cd /tmp
echo "@@ready $(cut -d" " -f1 /proc/uptime)"
while IFS= read -r line; do
  bash -c "$line"
  echo "@@rc $?"
done' < /dev/hvc0 > /dev/hvc0 2>&1
"""


def kernel_tree():
    """The unpacked kernel package scripts/fetch-guest-kernel left, or None."""
    tree = os.path.join(KERNEL_CACHE, "current")
    if not os.path.exists(os.path.join(tree, ".complete")):
        return None
    return os.path.realpath(tree)


def _module_files(tree):
    found = {}
    for root, _, files in os.walk(os.path.join(tree, "lib", "modules")):
        for name in files:
            if name.endswith(".ko"):
                found[name[:-3].replace("-", "_")] = os.path.join(root, name)
    return found


def _depends(path):
    with open(path, "rb") as f:
        data = f.read()
    match = re.search(rb"\0depends=([^\0]*)\0", data)
    if not match or not match.group(1):
        return []
    return [d.decode().replace("-", "_") for d in match.group(1).split(b",")]


def _load_order(files, wanted):
    """The modules in an order insmod takes them: each after its dependencies."""
    order = []

    def visit(name):
        if name in order:
            return
        for dependency in _depends(files[name]):
            visit(dependency)
        order.append(name)

    for name in wanted:
        visit(name)
    return order


def _cpio_entry(out, name, mode, data=b""):
    header = "070701" + "".join("%08X" % v for v in (
        0, mode, 0, 0, 1, 0, len(data), 0, 0, 0, 0, len(name) + 1, 0))
    out.write(header.encode() + name.encode() + b"\0")
    out.write(b"\0" * ((4 - (110 + len(name) + 1) % 4) % 4))
    out.write(data)
    out.write(b"\0" * ((4 - len(data) % 4) % 4))


def build_initramfs(tree, adapter, path, build_dir):
    """A small initramfs: busybox, the modules the adapter needs, the init above and where
    the build lies."""
    files = _module_files(tree)
    order = _load_order(files, BASE_MODULES + ADAPTER_MODULES[adapter])
    with open(path, "wb") as out:
        for d in ("bin", "proc", "sys", "dev", "lib", "lib/modules"):
            _cpio_entry(out, d, 0o040755)
        with open(shutil.which("busybox") or "/bin/busybox", "rb") as f:
            _cpio_entry(out, "bin/busybox", 0o100755, f.read())
        _cpio_entry(out, "init", 0o100755, INIT.encode())
        _cpio_entry(out, "modules", 0o100644, "\n".join(order).encode() + b"\n")
        _cpio_entry(out, "build-dir", 0o100644, build_dir.encode() + b"\n")
        for name in order:
            with open(files[name], "rb") as f:
                _cpio_entry(out, "lib/modules/%s.ko" % name, 0o100644, f.read())
        _cpio_entry(out, "TRAILER!!!", 0)


class Relay:
    """Carries bytes between the adapter's far end and the current virtual sensor's port,
    giving the sensor's port the speed the guest set, so a sensor hears only the requests
    sent at its own baud rate (it checks that itself) and parity (checked here)."""

    def __init__(self, line_parity):
        self.master, slave = os.openpty()
        self.path = os.ttyname(slave)
        attributes = termios.tcgetattr(slave)
        attributes[0] = attributes[1] = attributes[3] = 0
        termios.tcsetattr(slave, termios.TCSANOW, attributes)
        os.close(slave)  # QEMU opens it by name
        self.line_parity = line_parity
        self.sensor_fd = None
        self.sensor_parity = None
        self.lock = threading.Lock()
        self.stopping = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def attach(self, sensor_path, parity):
        fd = os.open(sensor_path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        attributes = termios.tcgetattr(fd)
        attributes[0] = attributes[1] = attributes[3] = 0
        termios.tcsetattr(fd, termios.TCSANOW, attributes)
        with self.lock:
            self.sensor_fd, self.sensor_parity = fd, parity

    def detach(self):
        with self.lock:
            fd, self.sensor_fd = self.sensor_fd, None
        if fd is not None:
            os.close(fd)

    def _copy_speed(self, fd):
        try:
            speed = termios.tcgetattr(self.master)[5]
            attributes = termios.tcgetattr(fd)
            if attributes[4] != speed or attributes[5] != speed:
                attributes[4] = attributes[5] = speed
                termios.tcsetattr(fd, termios.TCSANOW, attributes)
        except termios.error:
            pass

    def _run(self):
        while not self.stopping:
            with self.lock:
                fd = self.sensor_fd
            fds = [self.master] + ([fd] if fd is not None else [])
            try:
                ready, _, _ = select.select(fds, [], [], 0.05)
            except (OSError, ValueError):
                continue
            for source in ready:
                try:
                    data = os.read(source, 4096)
                except OSError:
                    data = b""
                if not data:
                    time.sleep(0.01)
                    continue
                if fd is None:
                    continue
                with self.lock:
                    if self.sensor_fd != fd:
                        continue
                    try:
                        if source == self.master:
                            self._copy_speed(fd)
                            # A character at another parity is garbled on a wire: the UART
                            # drops it, the sensor hears nothing whole.
                            if self.line_parity() not in (None, self.sensor_parity):
                                continue
                            os.write(fd, data)
                        else:
                            os.write(self.master, data)
                    except OSError:
                        pass

    def close(self):
        self.stopping = True
        self.thread.join()
        self.detach()
        os.close(self.master)


class Guest:
    """One boot of the guest kernel with the adapter `uart` or `ftdi`."""

    def __init__(self, build_dir, adapter, tree):
        self.build_dir = os.path.abspath(build_dir)
        self.adapter = adapter
        self.port = GUEST_PORT[adapter]
        self.work = tempfile.mkdtemp(prefix="tarnwell-guest-")
        self.trace_path = os.path.join(self.work, "trace.log")
        self.relay = Relay(self.line_parity)
        self.sensor = None
        self.stream_lines = []
        self.stream_thread = None
        initrd = os.path.join(self.work, "initrd.cpio")
        build_initramfs(tree, adapter, initrd, self.build_dir)
        kernel = [os.path.join(tree, "boot", f) for f in os.listdir(os.path.join(tree, "boot"))
                  if f.startswith("vmlinuz-")][0]
        console = os.path.join(self.work, "console.sock")
        stream = os.path.join(self.work, "stream.sock")
        monitor = os.path.join(self.work, "monitor.sock")
        command = [
            "qemu-system-x86_64", "-nodefaults", "-no-user-config", "-display", "none",
            "-machine", "q35", "-accel", "tcg", "-m", "512", "-smp", "1",
            "-kernel", kernel, "-initrd", initrd,
            "-append", "console=hvc0 quiet loglevel=3 panic=-1 8250.nr_uarts=1",
            "-no-reboot",
            "-chardev", "socket,id=console,path=%s,server=on,wait=off" % console,
            "-chardev", "socket,id=stream,path=%s,server=on,wait=off" % stream,
            "-device", "virtio-serial-pci",
            "-device", "virtconsole,chardev=console",
            "-device", "virtconsole,chardev=stream",
            "-fsdev", "local,id=host,path=/,security_model=none,readonly=on,multidevs=remap",
            "-device", "virtio-9p-pci,fsdev=host,mount_tag=host",
            "-fsdev", "local,id=build,path=%s,security_model=none,readonly=on,multidevs=remap"
            % self.build_dir,
            "-device", "virtio-9p-pci,fsdev=build,mount_tag=build",
            "-monitor", "unix:%s,server=on,wait=off" % monitor,
            "-chardev", "serial,id=line,path=%s" % self.relay.path,
            "-D", self.trace_path,
        ]
        for event in TRACE_EVENTS:
            command += ["-trace", event]
        if adapter == "uart":
            command += ["-device", "isa-serial,chardev=line"]
        else:
            command += ["-device", "qemu-xhci,id=xhci", "-device", self.usb_serial_device()]
        self.started = time.monotonic()
        self.qemu = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.console = self.stream = self.monitor = None
        self.console_buffer = b""
        try:
            self.console = self._connect(console)
            self.stream = self._connect(stream)
            self.monitor = self._connect(monitor)
            out = self._read_until(rb"@@ready [^\n]*\n", 120)
        except Exception:
            self.close()
            raise
        self.boot_seconds = time.monotonic() - self.started
        self.guest_uptime = float(out.split(b"@@ready ")[-1].split()[0])

    @staticmethod
    def usb_serial_device():
        return "usb-serial,chardev=line,id=adapter,bus=xhci.0"

    def _connect(self, path):
        deadline = time.monotonic() + 10
        while True:
            try:
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.connect(path)
                return s
            except OSError:
                s.close()
                if self.qemu.poll() is not None:
                    raise RuntimeError("QEMU ended: " +
                                       self.qemu.stdout.read().decode(errors="replace"))
                if time.monotonic() > deadline:
                    raise RuntimeError("QEMU made no socket " + path)
                time.sleep(0.05)

    def _read_until(self, pattern, timeout):
        deadline = time.monotonic() + timeout
        while True:
            match = re.search(pattern, self.console_buffer)
            if match:
                out = self.console_buffer[:match.end()]
                self.console_buffer = self.console_buffer[match.end():]
                return out
            left = deadline - time.monotonic()
            if left <= 0 or self.qemu.poll() is not None:
                raise TimeoutError("guest said: %r" % self.console_buffer[-2000:])
            ready, _, _ = select.select([self.console], [], [], min(left, 0.5))
            if ready:
                data = self.console.recv(65536)
                if not data:
                    raise RuntimeError("guest console closed: %r" % self.console_buffer[-2000:])
                self.console_buffer += data

    def run(self, command, timeout=60):
        """Runs a shell command in the guest; its exit status and output."""
        self.console.sendall(command.encode() + b"\n")
        out = self._read_until(rb"@@rc (\d+)\n", timeout)
        body, rc = out.rsplit(b"@@rc ", 1)
        return int(rc), body.decode(errors="replace")

    def cli(self, arguments, timeout=60):
        return self.run("%s/cli/tarnwell-cli %s" % (self.build_dir, arguments), timeout)

    def start_streaming(self, command):
        """Starts a command in the guest whose output comes back on a channel of its own."""
        self.stream_lines = []
        if self.stream_thread is None:
            self.stream_thread = threading.Thread(target=self._collect_stream, daemon=True)
            self.stream_thread.start()
        self.run("(%s) > /dev/hvc1 2>&1 < /dev/null & echo $! > /tmp/streaming.pid" % command)

    def _collect_stream(self):
        pending = b""
        while True:
            try:
                data = self.stream.recv(4096)
            except OSError:
                return
            if not data:
                return
            pending += data
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                self.stream_lines.append((time.monotonic(), line.decode(errors="replace")))

    def stop_streaming(self):
        return self.run("kill -INT $(cat /tmp/streaming.pid); "
                        "while kill -0 $(cat /tmp/streaming.pid) 2>/dev/null; do sleep 0.1; done")

    def human_monitor(self, command):
        self.monitor.sendall(command.encode() + b"\n")
        time.sleep(0.2)
        try:
            self.monitor.setblocking(False)
            return self.monitor.recv(65536).decode(errors="replace")
        except BlockingIOError:
            return ""
        finally:
            self.monitor.setblocking(True)

    def start_sensor(self, *arguments):
        """Starts a virtual sensor on the host and puts it on the adapter's far end."""
        self.stop_sensor()
        self.sensor = subprocess.Popen(
            [os.path.join(self.build_dir, "tools", "virtual-sensor"), *arguments],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        path = self.sensor.stdout.readline().decode().strip()
        parity = "even"
        if "--parity" in arguments:
            parity = arguments[arguments.index("--parity") + 1]
        self.relay.attach(path, parity)
        return self.sensor

    def stop_sensor(self):
        self.relay.detach()
        if self.sensor is not None:
            self.sensor.terminate()
            self.sensor.wait()
            self.sensor = None

    def trace(self):
        with open(self.trace_path, errors="replace") as f:
            return f.read()

    def line_parity(self):
        """The parity the guest last gave the adapter, from QEMU's trace; None before any."""
        try:
            with open(self.trace_path, "rb") as f:
                f.seek(max(0, os.path.getsize(self.trace_path) - 65536))
                text = f.read().decode(errors="replace")
        except OSError:
            return None
        found = None
        for match in re.finditer(r"serial_update_parameters .*?parity='(.)'|"
                                 r"usb_serial_set_data .*?parity (.),", text):
            found = match.group(1) or match.group(2)
        return {"N": "none", "E": "even", "O": "odd"}.get(found)

    def close(self):
        self.stop_sensor()
        if self.qemu.poll() is None:
            self.qemu.kill()
        self.qemu.wait()
        for s in (self.console, self.stream, self.monitor):
            if s is not None:
                s.close()
        self.relay.close()
        shutil.rmtree(self.work, ignore_errors=True)
