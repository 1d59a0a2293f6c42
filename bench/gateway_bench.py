#!/usr/bin/env python3
"""nxf-monitor, the gateway without a window, on an RS-485 line of eight simulated instruments at
9600 baud (flow-only visits), publishing to a local mosquitto broker, beside a plain pyserial loop
(bench/pyserial_poll.py) on the same line and schedule:

- polls per second at 50 ms between visits against what the line and the interval allow, and at
  interval 0 against the bare line's limit;
- CPU a poll against the pyserial loop on the same schedule;
- resident memory over a long run (its peak and its growth from the first minute to the last)
  against the pyserial loop's.

Prints FIGURE lines (tab separated: name, value, unit, baseline, baseline value, note) as the other
benchmarks do, and the details before them.

Usage: gateway_bench.py --build DIR [--seconds S] [--minutes M]
  S: length of each CPU and rate measurement (default 20); M: the memory run (default 30).
"""
import argparse
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

import serial

BAUD = 9600
INTERVAL_MS = 50
ADDRESSES = ["%02X" % n for n in range(1, 9)]
HERE = os.path.dirname(os.path.abspath(__file__))


def figure(name, value, unit, baseline, baseline_value, lower_is_better=True):
    print("FIGURE\t%s\t%.4g\t%s\t%s\t%.4g\t%s" % (name, value, unit, baseline, baseline_value,
                                                  "lower is better" if lower_is_better else "higher is better"),
          flush=True)


def cpu_seconds(pid):
    """The process's CPU time to the nanosecond: the scheduler's run time of each of its threads.
    The clock ticks of /proc/PID/stat count in 10 ms steps, too coarse for a run of a few seconds."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            total += int(open("/proc/%d/task/%s/schedstat" % (pid, task)).read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total / 1e9


def rss_mib(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024.0
    return 0.0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Line:
    """nxf-sim serving the eight instruments on a pty link in `work`."""

    def __init__(self, build, work, name):
        self.link = os.path.join(work, name)
        self.process = subprocess.Popen(
            [os.path.join(build, "nxf-sim"), "--rs485", ",".join(ADDRESSES), "--link", self.link, "--baud",
             str(BAUD), "--no-temp-pressure"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if "serving on" not in self.process.stdout.readline():
            sys.exit("nxf-sim did not start")

    def bytes_per_poll(self):
        """A flow poll's bytes, command and reply, as they go over the line."""
        with serial.Serial(self.link, baudrate=BAUD, timeout=2) as port:
            command = ("!%s,f\r" % ADDRESSES[0]).encode("ascii")
            port.write(command)
            return len(command) + len(port.read_until(b"\n"))

    def close(self):
        self.process.terminate()
        self.process.wait()


def pyserial_loop(link, interval_ms, seconds):
    """The baseline loop's polls/s, CPU ms a poll and peak resident memory."""
    loop = subprocess.Popen([sys.executable, os.path.join(HERE, "pyserial_poll.py"), "--port", link, "--addresses",
                             ",".join(ADDRESSES), "--interval", str(interval_ms), "--seconds", str(seconds), "--baud",
                             str(BAUD)], stdout=subprocess.PIPE, text=True)
    peak = 0.0
    while loop.poll() is None:
        try:
            peak = max(peak, rss_mib(loop.pid))
        except OSError:
            pass
        time.sleep(0.5)
    words = loop.stdout.read().split()
    values = dict(zip(words[0::2], words[1::2]))
    return float(values["polls_per_s"]), float(values["cpu_ms_per_poll"]), peak


def gateway(build, work, link, broker_port, interval_ms, seconds, sample=None):
    """nxf-monitor for `seconds` of monitoring; its polls/s, CPU ms a poll and memory samples."""
    setup = os.path.join(work, "setup.dat")
    events = open(os.path.join(work, "gateway-%d.log" % interval_ms), "w+")
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"))
    program = subprocess.Popen([os.path.join(build, "nxf-monitor"), "--port", link, "--rs485", "--baud", str(BAUD),
                                "--setup", setup, "--interval", str(interval_ms), "--mqtt",
                                "mqtt://127.0.0.1:%d/bench/line1" % broker_port], stderr=subprocess.PIPE, text=True,
                               env=env)
    for line in program.stderr:
        events.write(line)
        if " monitoring " in line:
            break
    cpu0, wall0 = cpu_seconds(program.pid), time.monotonic()
    memory = []
    while time.monotonic() - wall0 < seconds:
        time.sleep(min(sample or seconds, seconds - (time.monotonic() - wall0)))
        memory.append((time.monotonic() - wall0, rss_mib(program.pid)))
    cpu1, wall1 = cpu_seconds(program.pid), time.monotonic()
    program.terminate()
    rest = program.stderr.read()
    events.write(rest)
    if program.wait() != 0:
        sys.exit("nxf-monitor failed; see " + events.name)
    visits = int(re.search(r"stopped after (\d+) visits", rest).group(1))
    return visits / (wall1 - wall0), 1000.0 * (cpu1 - cpu0) / max(visits, 1), memory


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--minutes", type=float, default=30)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="nxf-gateway-bench.")
    with open(os.path.join(work, "setup.dat"), "w", newline="") as table:
        for n, address in enumerate(ADDRESSES, 1):
            table.write('"%d","%s","Line %d",1,1,1,0,1\r\n' % (n, address, n))
    broker_port = free_port()
    with open(os.path.join(work, "mosquitto.conf"), "w") as conf:
        conf.write("listener %d 127.0.0.1\nallow_anonymous true\n" % broker_port)
    broker = subprocess.Popen(["/usr/sbin/mosquitto", "-c", os.path.join(work, "mosquitto.conf")],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    line = Line(args.build, work, "Com1")
    try:
        per_poll = line.bytes_per_poll()
        poll_ms = per_poll * 10 * 1000.0 / BAUD
        limit50 = 1000.0 / (poll_ms + INTERVAL_MS)
        limit0 = 1000.0 / poll_ms
        print("line: %d baud, %d bytes a flow poll (%.1f ms); limits %.2f polls/s at %d ms, %.2f back to back"
              % (BAUD, per_poll, poll_ms, limit50, INTERVAL_MS, limit0))

        rate50, cpu50, _ = gateway(args.build, work, line.link, broker_port, INTERVAL_MS, args.seconds)
        rate0, cpu0, _ = gateway(args.build, work, line.link, broker_port, 0, args.seconds)
        loop50, loop_cpu50, loop_rss = pyserial_loop(line.link, INTERVAL_MS, args.seconds)
        loop0, loop_cpu0, _ = pyserial_loop(line.link, 0, args.seconds)
        print("nxf-monitor: %.2f polls/s, %.3f ms CPU a poll at %d ms; %.2f polls/s, %.3f ms at interval 0"
              % (rate50, cpu50, INTERVAL_MS, rate0, cpu0))
        print("pyserial loop: %.2f polls/s, %.3f ms CPU a poll at %d ms; %.2f polls/s, %.3f ms back to back"
              % (loop50, loop_cpu50, INTERVAL_MS, loop0, loop_cpu0))

        print("memory run: %.0f minutes at %d ms ..." % (args.minutes, INTERVAL_MS), flush=True)
        _, _, memory = gateway(args.build, work, line.link, broker_port, INTERVAL_MS, args.minutes * 60, sample=10)
        first = [rss for at, rss in memory if at <= 60] or [memory[0][1]]
        last = [rss for at, rss in memory if at >= memory[-1][0] - 60]
        peak = max(rss for _, rss in memory)
        growth = sum(last) / len(last) - sum(first) / len(first)
        print("nxf-monitor resident memory: peak %.1f MiB, first minute %.1f, last minute %.1f"
              % (peak, sum(first) / len(first), sum(last) / len(last)))

        name = "nxf-monitor, 8 instruments, %d baud, MQTT" % BAUD
        figure("polls/s, %s, %d ms" % (name, INTERVAL_MS), rate50, "polls/s", "line limit at %d ms" % INTERVAL_MS,
               limit50, False)
        figure("polls/s, %s, interval 0" % name, rate0, "polls/s", "bare line limit", limit0, False)
        figure("CPU a poll, %s, %d ms" % (name, INTERVAL_MS), cpu50, "ms/poll", "pyserial loop, same schedule",
               loop_cpu50)
        figure("CPU a poll, %s, interval 0" % name, cpu0, "ms/poll", "pyserial loop, back to back", loop_cpu0)
        figure("resident memory, %s, peak over %.0f min" % (name, args.minutes), peak, "MiB",
               "pyserial loop, peak", loop_rss)
        figure("memory growth, %s, last min - first min" % name, growth, "MiB", "none", 0)
    finally:
        line.close()
        broker.terminate()
        broker.wait()


if __name__ == "__main__":
    main()
