#!/usr/bin/env python3
"""Times llparse's look-ahead, in one run of paired, alternating runs
(processor time, user and system, of each finished program):

1. On a generated Pascal program with the bundled grammar, whose one
   conflict (the dangling else) is decided by looking ahead: llparse as
   built against the same llparse with --lookahead=1 (today's policy alone),
   and against the llparse of another build (--old, one from before the
   look-ahead) when given. The target: no change beyond noise (a median
   paired ratio of at most 1.05).
2. On a generated program of a language whose statements need a two-token
   decision (bench/twotoken_gen.py: an assignment and a procedure call both
   begin with an identifier) with that grammar, against the same program
   with the grammar left-factored into LL(1). The target: at most 1.5.

The tables are made by the chain of --bin; llparse must accept every file.

usage: lookahead_bench.py --bin BUILD_DIR [--old BUILD_DIR] [--mb 10] [--two-mb 5] [--runs 9]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests"))
from llparse_bench import pascal_table  # noqa: E402
from testlib import run_chain  # noqa: E402


def cpu_seconds(cmd, cwd):
    """Runs cmd with its output thrown away; returns (user + system seconds, exit code)."""
    p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_utime + usage.ru_stime, p.returncode


def paired(commands, work, runs):
    """Medians of each command's time and of each one's ratio to the first, over paired runs in turn."""
    times = [[] for _ in commands]
    for _ in range(runs):
        for i, cmd in enumerate(commands):
            s, code = cpu_seconds(cmd, work)
            if code != 0:
                sys.exit(f"{' '.join(cmd)} ended with exit code {code}")
            times[i].append(s)
    medians = [statistics.median(t) for t in times]
    ratios = [statistics.median(b / a for a, b in zip(times[0], t)) for t in times]
    return medians, ratios


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="folder of the built programs")
    ap.add_argument("--old", help="folder of a build from before the look-ahead, for its llparse")
    ap.add_argument("--mb", type=float, default=10, help="size of the Pascal program")
    ap.add_argument("--two-mb", type=float, default=5, help="size of the two-token program")
    ap.add_argument("--runs", type=int, default=9, help="paired runs of each comparison")
    ap.add_argument("--work")
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    llparse = os.path.join(bindir, "llparse")
    work = args.work or tempfile.mkdtemp(prefix="lookahead-bench-")
    os.makedirs(work, exist_ok=True)
    ok = True
    try:
        pascal_table(bindir, work)
        subprocess.run([sys.executable, os.path.join(HERE, "pascal_gen.py"), os.path.join(work, "gen.pas"),
                        "--mb", str(args.mb)], check=True)
        mb = os.path.getsize(os.path.join(work, "gen.pas")) / 1e6
        commands = [[llparse, "--lookahead=1", "PASCAL", "gen.pas"], [llparse, "PASCAL", "gen.pas"]]
        labels = ["--lookahead=1", "look-ahead (default)"]
        if args.old:
            commands.append([os.path.join(os.path.abspath(args.old), "llparse"), "PASCAL", "gen.pas"])
            labels.append("the old build")
        medians, ratios = paired(commands, work, args.runs)
        print(f"1. Generated Pascal, {mb:.1f} MB (medians of {args.runs} paired runs, processor time)")
        for label, m, r in zip(labels, medians, ratios):
            print(f"   {label:22} {m:7.3f} s  {mb / m:6.1f} MB/s  ratio to --lookahead=1 {r:5.3f}")
        worst = ratios[1]
        if args.old:
            worst = max(worst, ratios[1] / ratios[2])
            print(f"   look-ahead against the old build: {ratios[1] / ratios[2]:5.3f} (target: at most 1.05)")
        ok = ok and worst <= 1.05

        subprocess.run([sys.executable, os.path.join(HERE, "twotoken_gen.py"), work, "--mb", str(args.two_mb)],
                       check=True)
        for name in ("TWO", "FACTORED"):
            run_chain(bindir, work, "-q", name, check=True)
        mb = os.path.getsize(os.path.join(work, "PROG.TXT")) / 1e6
        medians, ratios = paired([[llparse, "FACTORED", "PROG.TXT"], [llparse, "TWO", "PROG.TXT"]], work, args.runs)
        print(f"2. A two-token decision per statement, {mb:.1f} MB")
        print(f"   left-factored LL(1)    {medians[0]:7.3f} s  {mb / medians[0]:6.1f} MB/s")
        print(f"   two-token grammar      {medians[1]:7.3f} s  {mb / medians[1]:6.1f} MB/s  "
              f"ratio {ratios[1]:5.3f} (target: at most 1.5)")
        ok = ok and ratios[1] <= 1.5
        print("all targets met" if ok else "a target missed")
        sys.exit(0 if ok else 1)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
