#!/usr/bin/python3
"""Paired timings on a noisy machine: every round runs each command once, in
turn, so that a burst of load from elsewhere falls on all of them alike.

    bench/paired_runs.py ROUNDS COMMAND... BASELINE

Prints, for each command, the median wall, user and system times, and the
median of its per-round ratio to the last command (the baseline). Each
command runs once first as a warm-up. A COMMAND is split into words as a
shell would split it, and run without one: write sh -c '...' for a loop.
"""
import os
import shlex
import statistics
import subprocess
import sys
import time


def run(argv):
    start = time.perf_counter()
    child = subprocess.Popen(argv)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"paired_runs: {shlex.join(argv)} failed")
    return wall, usage.ru_utime, usage.ru_stime


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    rounds = int(sys.argv[1])
    commands = [shlex.split(c) for c in sys.argv[2:]]
    for argv in commands:
        run(argv)
    times = [[] for _ in commands]
    for _ in range(rounds):
        for i, argv in enumerate(commands):
            times[i].append(run(argv))
    baseline = times[-1]
    for argv, runs in zip(commands, times):
        wall, user, system = (statistics.median(t[k] for t in runs) for k in range(3))
        ratio = statistics.median(a[0] / b[0] for a, b in zip(runs, baseline))
        print(f"{wall * 1000:7.0f} ms  user {user * 1000:4.0f}  sys {system * 1000:4.0f}  "
              f"ratio {ratio:.2f}  {shlex.join(argv)}")


if __name__ == "__main__":
    main()
