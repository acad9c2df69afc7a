#!/usr/bin/env python3
"""Times lltable with --sets --explain beside lltable alone, on generated
grammars at the limits of the store the build has: one that fills its
words, rules and right-side symbols, one that fills 95 % of its table,
Follow cycles, a chain of nullable nonterminals, general notation with
groups, and one with a conflict in about every seventh nonterminal. For
each it prints the median processor time (user and system, the system's
own accounting of each finished run) and the largest resident size, from
one more run under /usr/bin/time; with --old BUILD, another build's
lltable --sets --explain beside it. A run past --limit seconds is not
repeated, and one past --timeout is stopped. Then the growth: the Follow
cycles and the conflicts at an eighth, a quarter, a half and the whole of
their size above, and the exponent of a log-log fit of the medians of
lltable --sets --explain and of what it takes beyond lltable alone.

Public tools only: python3, and /usr/bin/time for the resident sizes.

usage: sets_bench.py --bin BUILD [--old OLD_BUILD] [--reps N] [--limit S] [--timeout S]
"""
import argparse
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests"))
import grammar_gen  # noqa: E402
from testlib import run_program, store_of  # noqa: E402

# name, kind, arguments, seed; per store
GRAMMARS = {
    "default": [
        ("700 words, 999 rules, 1999 symbols", "fill", [700, 999, 1999], 1),
        ("5700 of 6000 table entries", "table", [5700], 1),
        ("Follow cycles, 990", "cycles", [990], 7),
        ("chain of 191 nullable", "chain", [190], 1),
        ("general notation, 300", "shaped", [300], 5),
        ("conflicts, 300", "conflicts", [300], 33),
    ],
    "large": [
        ("65535 words, 65534 rules, 65534 symbols", "fill", [65535, 65534, 65534], 1),
        ("62258 of 65535 table entries", "table", [62258], 1),
        ("Follow cycles, 20000", "cycles", [20000], 27),
        ("chain of 32001 nullable", "chain", [32000], 31),
        ("general notation, 6000", "shaped", [6000], 26),
        ("conflicts, 10000", "conflicts", [10000], 34),
    ],
}


# kind, sizes, seed; per store
SERIES = {
    "default": [("cycles", (124, 248, 495, 990), 7), ("conflicts", (38, 75, 150, 300), 33)],
    "large": [("cycles", (2500, 5000, 10000, 20000), 27), ("conflicts", (1250, 2500, 5000, 10000), 34)],
}


def slope(xs, ys):
    """Least-squares slope of log y against log x."""
    lx = [math.log(x) for x in xs]
    ly = [math.log(max(y, 1e-9)) for y in ys]
    mx, my = sum(lx) / len(lx), sum(ly) / len(ly)
    return sum((a - mx) * (b - my) for a, b in zip(lx, ly)) / sum((a - mx) ** 2 for a in lx)



def run_once(cmd, cwd, timeout):
    """Runs cmd with its standard streams on /dev/null: (seconds of
    processor time, exit code), None past `timeout` seconds on the clock.
    posix_spawn costs the least of Python's ways to start a process (its
    child's resident size counts Python's, hence /usr/bin/time below)."""
    null = os.open(os.devnull, os.O_RDWR)
    here = os.getcwd()
    os.chdir(cwd)
    try:
        pid = os.posix_spawn(cmd[0], cmd, os.environ, file_actions=[
            (os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, null, 1),
            (os.POSIX_SPAWN_DUP2, null, 2)])
    finally:
        os.chdir(here)
        os.close(null)
    deadline = time.monotonic() + timeout
    while True:
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done:
            return usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)
        if time.monotonic() > deadline:
            os.kill(pid, 9)
            os.wait4(pid, 0)
            return None
        time.sleep(0.002)


def resident(cmd, cwd, timeout):
    """The largest resident size of one run of cmd in KiB, None without
    /usr/bin/time."""
    if not os.path.exists("/usr/bin/time"):
        return None
    p = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, cwd=cwd, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=timeout)
    return int(p.stderr.decode().split()[-1])


def measure(cmd, cwd, reps, limit, timeout):
    """Median seconds of up to `reps` runs, a run past `limit` seconds
    ending the repetitions, and the largest resident size in KiB of one
    more; None when a run timed out."""
    times = []
    for _ in range(reps):
        r = run_once(cmd, cwd, timeout)
        if r is None:
            return None
        t, code = r
        if code != 0:
            raise SystemExit("%s: exit code %d" % (" ".join(cmd), code))
        times.append(t)
        if t > limit:
            break
    return statistics.median(times), resident(cmd, cwd, timeout)


def timing_options(ap):
    """The options of measure: --reps, --limit and --timeout."""
    ap.add_argument("--reps", type=int, default=11)
    ap.add_argument("--limit", type=float, default=2.0)
    ap.add_argument("--timeout", type=float, default=600)


def show(result, timeout):
    if result is None:
        return "%23s" % ("over %d s" % timeout)
    t, kib = result
    return "%11.2f ms %s" % (t * 1000, "%7.1f MB" % (kib / 1024) if kib else "     ? MB")


def prepare(bindir, folder, kind, args, seed):
    """The grammar's symbol table g.sym in `folder`, made by the build's
    rulexpand and gramcheck."""
    os.makedirs(folder)
    text = grammar_gen.generate(kind, args, seed)
    name = "g.syn" if kind == "shaped" else "g.snt"
    grammar_gen.write(os.path.join(folder, name), text)
    steps = (["rulexpand", "g.syn"], ["gramcheck", "g.syn"]) if kind == "shaped" else (["gramcheck", "g.snt"],)
    for step in steps:
        if run_program(bindir, step, folder).returncode != 0:
            raise SystemExit("%s failed on the %s grammar" % (step[0], kind))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--old")
    timing_options(ap)
    a = ap.parse_args()
    bindir = os.path.abspath(a.bin)
    store = store_of(bindir)
    if a.old and store_of(a.old) != store:
        raise SystemExit("--old is a build of another store")
    work = tempfile.mkdtemp(prefix="sets-bench-")
    try:
        print("lltable in the %s store: median processor time of %d runs, largest resident size"
              % (store, a.reps))
        head = "   %-40s %23s %23s" % ("grammar", "lltable", "--sets --explain")
        print(head + (" %23s" % "old --sets --explain" if a.old else ""))
        for i, (label, kind, args, seed) in enumerate(GRAMMARS[store]):
            folder = os.path.join(work, str(i))
            prepare(bindir, folder, kind, args, seed)
            lltable = os.path.join(bindir, "lltable")
            line = "   %-40s %s %s" % (
                label,
                show(measure([lltable, "g.sym"], folder, a.reps, a.limit, a.timeout), a.timeout),
                show(measure([lltable, "--sets", "--explain", "g.sym"], folder, a.reps, a.limit, a.timeout),
                     a.timeout))
            if a.old:
                old = [os.path.join(os.path.abspath(a.old), "lltable"), "--sets", "--explain", "g.sym"]
                line += " " + show(measure(old, folder, a.reps, a.limit, a.timeout), a.timeout)
            print(line, flush=True)
        print("growth of lltable --sets --explain (beyond lltable alone in brackets)")
        for kind, sizes, seed in SERIES[store]:
            both, extra = [], []
            line = "   %-10s" % kind
            for n in sizes:
                folder = os.path.join(work, "%s%d" % (kind, n))
                prepare(bindir, folder, kind, [n], seed)
                lltable = os.path.join(bindir, "lltable")
                alone = measure([lltable, "g.sym"], folder, a.reps, a.limit, a.timeout)[0]
                full = measure([lltable, "--sets", "--explain", "g.sym"], folder, a.reps, a.limit, a.timeout)[0]
                both.append(full)
                extra.append(full - alone)
                line += " %6d: %7.2f (%6.2f) ms" % (n, full * 1000, (full - alone) * 1000)
            print(line)
            print("   %-10s exponent %.2f (beyond lltable alone %.2f)" % ("", slope(sizes, both), slope(sizes, extra)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
