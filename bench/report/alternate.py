#!/usr/bin/python3
"""alternate.py - CPU time, wall time and peak memory of commands run in turn.

    alternate.py [--runs N] [--warmup N] [--peers P] -- CMD1 ARG... -- CMD2 ARG...

Runs the commands one after the other, round after round (1 2 3 1 2 3 ...),
after WARMUP rounds that are not counted (1 by default), N counted rounds
(5 by default). Output goes to /dev/null. Each command's figures come from
the kernel's own accounting of the finished child: user and system CPU
time from wait4, to the microsecond; its peak resident set from
/usr/bin/time, whose small process is what the command starts from (a
child of this interpreter would count the interpreter's pages as its own
peak). Prints one line a command:

    cpu_s wall_s peak_kib [cpu_x wall_x mem_x]...

medians over the counted rounds, then three ratios against each of the
last P commands, the peers (1 by default): the medians of the ratios
taken round by round, so that a drift of the machine's speed during the
run falls on both sides of each ratio.
The commands' exit codes are not judged (qpdf exits 3 after warnings).
"""
import os
import statistics
import sys
import tempfile
import time

PEAK_FILE = tempfile.NamedTemporaryFile(prefix="alternate-", suffix=".txt")


def run_once(argv):
    timed = ["/usr/bin/time", "-f", "%x %M", "-o", PEAK_FILE.name] + argv
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        try:
            null = os.open(os.devnull, os.O_RDWR)
            os.dup2(null, 0)
            os.dup2(null, 1)
            os.dup2(null, 2)
            os.execv(timed[0], timed)
        finally:
            os._exit(126)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    with open(PEAK_FILE.name) as peak:
        # time writes a line of its own first when the command fails.
        last = (peak.read().strip().splitlines() or ["126 0"])[-1].split()
    if os.waitstatus_to_exitcode(status) == 126 or last[0] == "127":
        sys.exit(f"alternate.py: cannot run {argv[0]}")
    return usage.ru_utime + usage.ru_stime, wall, int(last[1])


def main(args):
    runs, warmup, peers = 5, 1, 1
    while args and args[0] != "--":
        option = args.pop(0)
        if option == "--runs":
            runs = int(args.pop(0))
        elif option == "--warmup":
            warmup = int(args.pop(0))
        elif option == "--peers":
            peers = int(args.pop(0))
        else:
            sys.exit(f"alternate.py: unknown option {option}")
    commands = []
    for word in args:
        if word == "--":
            commands.append([])
        else:
            commands[-1].append(word)
    if (runs < 1 or peers < 1 or len(commands) < peers or
            any(not c for c in commands)):
        sys.exit(__doc__)

    for _ in range(warmup):
        for command in commands:
            run_once(command)
    figures = [[] for _ in commands]  # per command: (cpu, wall, peak) a round
    for _ in range(runs):
        for command, rounds in zip(commands, figures):
            rounds.append(run_once(command))

    for rounds in figures:
        fields = ["%.4f %.4f %d" % tuple(
            statistics.median(r[k] for r in rounds) for k in range(3))]
        for peer in figures[len(figures) - peers:]:
            fields.append("%.3f %.3f %.3f" % tuple(
                statistics.median(
                    r[k] / p[k] if p[k] > 0 else float("nan")
                    for r, p in zip(rounds, peer))
                for k in range(3)))
        print(" ".join(fields))


if __name__ == "__main__":
    main(sys.argv[1:])
