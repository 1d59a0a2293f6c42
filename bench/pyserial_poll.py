#!/usr/bin/env python3
"""The baseline for multi-device monitoring: a plain pyserial loop that asks each instrument of an
RS-485 line for its flow in turn ("!<addr>,f" CR) and reads the reply line, with a pause between
visits (0: back to back). Prints one line of figures for bench_monitor to read:

    polls <n> seconds <s> polls_per_s <r> cpu_ms_per_poll <c> timeouts <t>

Usage: pyserial_poll.py --port PATH --addresses 01,02,... [--interval MS] [--seconds S]
                        [--timeout MS] [--baud N]
"""
import argparse
import time

import serial


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", required=True)
    parser.add_argument("--addresses", required=True)
    parser.add_argument("--interval", type=int, default=50, help="ms between visits")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--timeout", type=int, default=2000, help="reply time-out, ms")
    parser.add_argument("--baud", type=int, default=9600)
    args = parser.parse_args()

    commands = [("!%s,f\r" % a).encode("ascii") for a in args.addresses.split(",") if a]
    line = serial.Serial(args.port, baudrate=args.baud, timeout=args.timeout / 1000.0)
    polls = timeouts = 0
    wall0 = time.monotonic()
    cpu0 = time.process_time()
    end = wall0 + args.seconds
    while time.monotonic() < end:
        for command in commands:
            line.write(command)
            reply = line.read_until(b"\n")
            if not reply.endswith(b"\n"):
                timeouts += 1
            polls += 1
            if args.interval > 0:
                time.sleep(args.interval / 1000.0)
            if time.monotonic() >= end:
                break
    cpu = time.process_time() - cpu0
    wall = time.monotonic() - wall0
    line.close()
    print("polls %d seconds %.3f polls_per_s %.3f cpu_ms_per_poll %.4f timeouts %d"
          % (polls, wall, polls / wall, 1000.0 * cpu / max(polls, 1), timeouts), flush=True)


if __name__ == "__main__":
    main()
