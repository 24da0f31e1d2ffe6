#!/usr/bin/env python3
# The command-line program on Debian's own kernel and its serial drivers, one boot per
# adapter: reads of both profiles, a set, a search at 1200 baud on a paced wire and a
# commissioning through the emulated 16550 UART (8250) or the emulated FTDI adapter
# (usbserial + ftdi_sio), against the virtual sensor on the host; for the FTDI adapter also
# an unplug and replug while the program, and then the window, polls. Prints the figures it
# measured.
#
# Usage: kernel_tier.py BUILD_DIR uart|ftdi [uart|ftdi]: with both, both boots at once.
# Exit 77 (skipped) where QEMU or the kernel is missing, unless TARNWELL_KERNEL_TIER=required.
import json
import os
import re
import signal
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import guest  # noqa: E402

failures = []
figures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)


def figure(text):
    figures.append(text)
    print("figure: " + text, flush=True)


def host_speed(g):
    """The baud rate the guest gave the adapter, as it reached the host's end of the line."""
    speed = termios.tcgetattr(g.relay.master)[5]
    return {getattr(termios, "B%d" % b): b for b in (1200, 2400, 4800, 9600, 19200, 38400)}.get(speed)


def reads(g):
    cases = [
        # profile, baud, parity the sensor has, parity asked, exit status, words
        (1, 9600, "even", "even", 0, "profile 1: 21.500"),
        (2, 19200, "none", "none", 0, "profile 2: 21.50"),
        (1, 38400, "odd", "odd", 0, "profile 1: 21.500"),
        # Another parity garbles every byte on a wire: no sensor, and the settings still
        # reach the adapter as asked.
        (1, 9600, "even", "odd", 3, "No sensor"),
    ]
    for profile, baud, parity, asked, status, words in cases:
        g.start_sensor("--profile", str(profile), "--address", "30", "--baud", str(baud),
                       "--parity", parity)
        started = time.monotonic()
        rc, out = g.cli("read %s --address 30 --baud %d --parity %s" % (g.port, baud, asked))
        seconds = time.monotonic() - started
        what = "read profile %d at %d %s (sensor at %s)" % (profile, baud, asked, parity)
        check(rc == status and words in out, "%s: exit %d, %r" % (what, rc, out.strip()))
        check(host_speed(g) == baud, "%s: the host's end runs at %s baud" % (what, host_speed(g)))
        check(g.line_parity() == asked, "%s: the adapter was given %s parity" %
              (what, g.line_parity()))
        if status == 0:
            figure("%s: one read %.2f s in the guest" % (what, seconds))
        else:
            noted = "The adapter does not report when it has sent." in out
            check(noted == (g.adapter == "ftdi"),
                  "%s: the words %s the adapter's silence on its end of sending" %
                  (what, "tell" if noted else "leave out"))


def watch_poll_time(g):
    """Seconds between the polls of read --watch --interval 0.001: one poll's own time."""
    g.start_sensor("--profile", "2", "--address", "30")
    g.start_streaming("%s/cli/tarnwell-cli read %s --address 30 --watch --interval 0.001 --json"
                      % (g.build_dir, g.port))
    time.sleep(6)
    g.stop_streaming()
    times = [t for t, line in g.stream_lines if '"values"' in line]
    check(len(times) >= 5, "read --watch polls profile 2 again and again (%d polls)" % len(times))
    if len(times) >= 5:
        figure("profile 2 poll every %.0f ms (read --watch --interval 0.001, %d polls)" %
               (1000 * (times[-1] - times[1]) / (len(times) - 2), len(times)))


def set_and_power_cycle(g):
    g.start_sensor("--profile", "1", "--address", "30")
    rc, out = g.cli("set %s --address 30 --new-address 31 --new-baud 19200 --new-parity none"
                    % g.port)
    check(rc == 0 and "power" in out.lower(), "set to 31, 19200, none: exit %d, %r" %
          (rc, out.strip()))
    power_cycle(g, "none")
    rc, out = g.cli("read %s --address 31 --baud 19200 --parity none" % g.port)
    check(rc == 0 and "21.500" in out, "the sensor answers at its new settings: exit %d, %r" %
          (rc, out.strip()))


def power_cycle(g, parity):
    """The technician's power cycle: the sensor takes on the settings written to it."""
    g.sensor.send_signal(signal.SIGHUP)
    g.relay.sensor_parity = parity
    time.sleep(0.3)


def verbose_note(g):
    """-v tells an adapter that does not report its end of sending, and only that one."""
    g.start_sensor("--profile", "1", "--address", "30")
    rc, out = g.cli("read %s --address 30 -v" % g.port)
    told = "the adapter does not report when it has sent" in out
    check(rc == 0 and told == (g.adapter == "ftdi"),
          "-v %s the adapter's silence on its end of sending" % ("tells" if told else "is quiet on"))
    # And the JSON of a failed read marks it, for scripts.
    rc, out = g.cli("read %s --address 29 --json" % g.port)
    objects = [json.loads(line) for line in out.splitlines() if line.startswith("{")]
    diagnosis = objects[0].get("diagnosis", {}) if objects else {}
    check(rc == 3 and diagnosis.get("kind") == "silence" and
          diagnosis.get("sentUnreported", False) == (g.adapter == "ftdi"),
          "a failed read's JSON diagnosis: %r" % diagnosis)


def rts_on_the_wire(g):
    """RTS raised while sending, timed by the program on a UART the kernel has no RS-485 mode
    for: QEMU's trace of the guest's register writes shows RTS (bit 1 of the modem control
    register, offset 4) up before each request's first byte goes into the transmit register
    (offset 0, with the divisor latch off) and down again after its last."""
    g.start_sensor("--profile", "1", "--address", "30")
    before = len(g.trace())
    rc, out = g.cli("read %s --address 30 --direction rts 2>&1" % g.port)
    check(rc == 0 and "21.500" in out and "timed by this program" in out,
          "read with --direction rts: exit %d, %r" % (rc, out.strip()))
    rts = False
    divisor_latch = False
    rises = falls = 0
    sent_without_rts = 0
    sent = []  # bytes of the frame under way
    frames = []
    for offset, value in re.findall(r"serial_write write addr 0x0([034]) val 0x([0-9a-f]+)",
                                    g.trace()[before:]):
        value = int(value, 16)
        if offset == "3":
            divisor_latch = bool(value & 0x80)
        elif offset == "4":
            up = bool(value & 0x02)
            if up and not rts:
                rises += 1
            if rts and not up:
                falls += 1
                if sent:
                    frames.append(len(sent))
                sent = []
            rts = up
        elif not divisor_latch:
            sent.append(value)
            if not rts:
                sent_without_rts += 1
    # Profile 1's poll is three requests of 8 bytes, each in a rise and fall of its own.
    check(frames == [8, 8, 8] and sent_without_rts == 0 and not rts and rises == falls,
          "RTS up around each request's bytes and down after: frames %r, %d bytes without "
          "RTS, %d rises, %d falls" % (frames, sent_without_rts, rises, falls))


def find_at_1200(g):
    g.start_sensor("--profile", "1", "--address", "30", "--baud", "1200", "--parity", "even",
                   "--wire-paced")
    started = time.monotonic()
    rc, out = g.cli("find %s --baud 1200 --parity even --address 21-30 --json" % g.port, 120)
    seconds = time.monotonic() - started
    # The progress bar shares the console with the result.
    found = {}
    try:
        found = json.loads(out[out.rindex("{"):])
    except ValueError:
        pass
    estimate = re.search(r"(\d+):(\d\d) left", out)
    check(rc == 0 and found.get("address") == 30 and found.get("baud") == 1200 and
          found.get("parity") == "even" and not found.get("several"),
          "find at 1200 baud on a paced wire: exit %d, %r" % (rc, found))
    # Ten probes of 8 characters of 11 bits at 1200 baud plus the 100 ms each waits, then the
    # found sensor's reading: its three requests and replies on the wire and two 200 ms pauses.
    character = 11 / 1200
    bound = 10 * (8 * character + 0.1) + 3 * (8 + 9) * character + 0.4
    figure("find over 10 addresses at 1200 baud: %.2f s in the guest, the wire's own time %.2f s, "
           "the program's first estimate of the whole search %s" %
           (seconds, bound, estimate.group(0) if estimate else "not shown"))
    check(seconds >= bound * 0.9, "the search took the wire's time (%.2f s >= %.2f s)" %
          (seconds, bound * 0.9))


def commission(g):
    g.start_sensor("--profile", "1", "--address", "247")
    g.start_streaming("%s/cli/tarnwell-cli commission %s --first-address 12 --count 1 "
                      "--new-baud 19200 --new-parity none --record /tmp/record.csv"
                      % (g.build_dir, g.port))
    asked = wait_for_line(g, "Please power off and power on the sensor.", 30)
    check(asked is not None, "commission asks for the power cycle")
    power_cycle(g, "none")
    verified = wait_for_line(g, "recorded: verified", 30)
    check(verified is not None, "commission records the sensor as verified")
    ended = wait_for_line(g, "Commissioning ends: 1 verified, 0 not done.", 15)
    check(ended is not None, "commission ends with one verified")
    rc, out = g.run("cat /tmp/record.csv")
    check(",12,19200,None,verified," in out, "the record holds it: %r" % out.strip())
    g.stop_streaming()


def wait_for_line(g, text, timeout):
    return first_line_after(g, 0, lambda line: text in line, timeout)[0]


def first_line_after(g, after, matches, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for at, line in list(g.stream_lines):
            if at > after and matches(line):
                return at, line
        time.sleep(0.02)
    return None, None


def unplug_and_replug(g, what, command, polled, told):
    """Pulls the USB adapter out of the guest while `command` polls, then plugs it in: the
    pull is told within 2 s, and polls succeed again within 3 s of the return."""
    g.start_streaming(command)
    good, _ = first_line_after(g, 0, polled, 60)
    check(good is not None, "%s polls through the adapter" % what)
    time.sleep(0.7)
    pulled = time.monotonic()
    g.human_monitor("device_del adapter")
    said, line = first_line_after(g, pulled, told, 10)
    check(said is not None and said - pulled < 2, "%s tells the pull within 2 s: %s, %r" %
          (what, "%.2f s" % (said - pulled) if said else "never", line))
    if said is not None:
        figure("%s: unplug told after %.2f s" % (what, said - pulled))
    time.sleep(1.5)
    # A device_del takes effect once the guest lets go: wait for the node to go.
    rc, _ = g.run("for i in $(seq 50); do [ -e %s ] || exit 0; sleep 0.1; done; exit 1" % g.port)
    check(rc == 0, "the guest has let the adapter go")
    back = time.monotonic()
    g.human_monitor("device_add " + g.usb_serial_device())
    again, _ = first_line_after(g, back, polled, 10)
    check(again is not None and again - back < 3, "%s polls again within 3 s of the return: %s" %
          (what, "%.2f s" % (again - back) if again else "never"))
    if again is not None:
        figure("%s: polls again %.2f s after the replug" % (what, again - back))
    rc, _ = g.run("kill -0 $(cat /tmp/streaming.pid)")
    check(rc == 0, "%s still runs: it never hung or gave up" % what)
    g.stop_streaming()


def unplug_the_program(g):
    g.start_sensor("--profile", "1", "--address", "30")
    unplug_and_replug(
        g, "read --watch",
        "%s/cli/tarnwell-cli read %s --address 30 --watch --json" % (g.build_dir, g.port),
        lambda line: '"sensor":true' in line, lambda line: '"sensor":false' in line)


def unplug_the_window(g):
    """The same for the Qt window, offscreen in the guest: "No sensor" with the words beneath."""
    watch = os.path.join(g.build_dir, "tests", "kernel", "window_watch")
    if not os.path.exists(watch):
        print("the window is not built: its unplug is not tried")
        return
    g.start_sensor("--profile", "1")
    unplug_and_replug(
        g, "the window",
        "QT_QPA_PLATFORM=offscreen LC_ALL=C %s %s" % (watch, g.port),
        lambda line: line.startswith("21.500"),
        lambda line: line.startswith("No sensor | ") and len(line) > len("No sensor | "))


def main():
    build_dir, adapter = sys.argv[1], sys.argv[2]
    required = os.environ.get("TARNWELL_KERNEL_TIER") == "required"
    tree = guest.kernel_tree()
    missing = None
    if not any(os.access(os.path.join(p, "qemu-system-x86_64"), os.X_OK)
               for p in os.environ.get("PATH", "").split(os.pathsep)):
        missing = "qemu-system-x86_64 is not installed (scripts/install-deps)"
    elif tree is None:
        missing = "no guest kernel: run scripts/fetch-guest-kernel (scripts/install-deps does)"
    if missing:
        print(missing)
        return 1 if required else 77

    started = time.monotonic()
    g = guest.Guest(build_dir, adapter, tree)
    try:
        figure("%s: boot to a shell %.1f s (the guest's clock says %.1f s)" %
               (adapter, g.boot_seconds, g.guest_uptime))
        reads(g)
        watch_poll_time(g)
        set_and_power_cycle(g)
        find_at_1200(g)
        commission(g)
        verbose_note(g)
        if adapter == "uart":
            rts_on_the_wire(g)
        if adapter == "ftdi":
            unplug_the_program(g)
            unplug_the_window(g)
        trace = g.trace()
        check("serial_update_parameters" in trace or "usb_serial_set_data" in trace,
              "QEMU's trace shows the line's settings as the guest programmed them")
        if adapter == "uart":
            check("serial_write write addr 0x04" in trace,
                  "QEMU's trace shows the writes to the UART's modem control register")
    finally:
        g.close()
    figure("%s: the whole boot %.1f s" % (adapter, time.monotonic() - started))
    print("\n".join(["", "Figures (%s):" % adapter] + ["  " + f for f in figures]))
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    return 0


def both(build_dir, adapters):
    """One boot per adapter at the same time, one core each: the emulated machines share
    nothing, and the suite waits for the slower alone. Each boot's report comes whole."""
    import subprocess
    runs = [subprocess.Popen([sys.executable, os.path.abspath(__file__), build_dir, adapter],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            for adapter in adapters]
    codes = []
    for run in runs:
        out, _ = run.communicate()
        print(out, end="", flush=True)
        codes.append(run.returncode)
    if all(code == 77 for code in codes):
        return 77
    return max((code for code in codes if code != 77), default=0)


if __name__ == "__main__":
    if len(sys.argv) > 3:
        sys.exit(both(sys.argv[1], sys.argv[2:]))
    sys.exit(main())
