#!/usr/bin/env python3
"""Times llparse on generated Pascal programs of a quarter, a half and the
whole of the given size (default 20 MB) beside `wc -w` on the same files,
the two run in turn in the same run, and prints both throughputs, their
ratio and llparse's max RSS at each size. llparse must reach at least half
the throughput of `wc -w` (a ratio of at most 2), and its max RSS must stay
flat as the file grows.

The table is made from examples/PASCAL.SYN by the chain; the programs come
from bench/pascal_gen.py (or --gen), and llparse must accept them.

usage: llparse_bench.py --bin BUILD_DIR [--mb 20] [--runs 5] [--gen GEN] [--work DIR]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests"))
from testlib import ROOT, run_chain  # noqa: E402

# GNU time measures the program's own peak: a child forked by this script
# would carry the interpreter's size into its peak, hiding the program's.
GNU_TIME = os.path.exists("/usr/bin/time")


def timed(cmd, cwd, rss=True, processor=False):
    """Runs cmd with its output thrown away; returns (seconds, max RSS in KB
    or 0 when not asked for, exit code). The seconds are the wall clock's,
    or with `processor` the processor time (user and system) of the program
    alone, from the system's accounting of the finished child."""
    rss_file = None
    if rss and GNU_TIME:
        rss_file = tempfile.NamedTemporaryFile(prefix="rss-", delete=False)
        rss_file.close()
        cmd = ["/usr/bin/time", "-q", "-f", "%M", "-o", rss_file.name] + cmd
    start = time.perf_counter()
    p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    seconds = usage.ru_utime + usage.ru_stime if processor else time.perf_counter() - start
    peak = 0
    if rss_file:
        with open(rss_file.name) as f:
            text = f.read().split()
        peak = int(text[-1]) if text else 0
        os.remove(rss_file.name)
    return seconds, peak, os.waitstatus_to_exitcode(status)


def pascal_table(bindir, work):
    """Makes the table of examples/PASCAL.SYN in folder `work` with the chain."""
    shutil.copy(os.path.join(ROOT, "examples", "PASCAL.SYN"), work)
    run_chain(bindir, work, "-q", "PASCAL", check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="folder of the built programs")
    ap.add_argument("--mb", type=float, default=20, help="size of the largest program")
    ap.add_argument("--runs", type=int, default=5, help="timed runs of each command at each size")
    ap.add_argument("--gen", default=os.path.join(HERE, "pascal_gen.py"), help="the generator of Pascal programs")
    ap.add_argument("--work")
    args = ap.parse_args()
    if not os.path.exists(args.gen):
        sys.exit(f"no generator of Pascal programs at {args.gen} (see --gen)")
    if not GNU_TIME:
        print("(no /usr/bin/time: max RSS not measured)")
    bindir = os.path.abspath(args.bin)
    work = args.work or tempfile.mkdtemp(prefix="llparse-bench-")
    os.makedirs(work, exist_ok=True)
    try:
        pascal_table(bindir, work)
        llparse = os.path.join(bindir, "llparse")
        print(f"{'file MB':>8} {'wc -w s':>8} {'MB/s':>7} {'llparse s':>10} {'MB/s':>7} {'ratio':>6} "
              f"{'max RSS KB':>11}")
        worst, peaks = 0.0, []
        for part in (0.25, 0.5, 1.0):
            name = f"gen{int(part * 100)}.pas"
            subprocess.run([sys.executable, args.gen, os.path.join(work, name), "--mb", str(args.mb * part)],
                           check=True)
            mb = os.path.getsize(os.path.join(work, name)) / 1e6
            wc_times, lp_times, ratios, rss = [], [], [], 0
            for _ in range(args.runs):  # in turn, so that a drift of the machine's speed hits both
                wc_s, _, _ = timed(["wc", "-w", name], work)
                lp_s, lp_rss, code = timed([llparse, "PASCAL", name], work)
                if code != 0:
                    sys.exit(f"llparse ended with exit code {code} on {name}")
                wc_times.append(wc_s)
                lp_times.append(lp_s)
                ratios.append(lp_s / wc_s)
                rss = max(rss, lp_rss)
            wc_s, lp_s, ratio = (statistics.median(x) for x in (wc_times, lp_times, ratios))
            worst = max(worst, ratio)
            peaks.append(rss)
            print(f"{mb:8.1f} {wc_s:8.3f} {mb / wc_s:7.1f} {lp_s:10.3f} {mb / lp_s:7.1f} {ratio:6.2f} {rss:11d}",
                  flush=True)
            os.remove(os.path.join(work, name))
        print(f"llparse takes at most {worst:.2f} times as long as wc -w (the target: at most 2)")
        if GNU_TIME:
            print(f"max RSS from the smallest to the largest file: {peaks[0]} to {peaks[-1]} KB")
        sys.exit(0 if worst <= 2 else 1)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
