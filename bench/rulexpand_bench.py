#!/usr/bin/env python3
"""Times rulexpand beside `wc -w` on generated SYN files, in one run with
paired repetitions (the two programs one after the other, each time) and
medians, and prints each ratio.

1. Throughput: sound grammars of a quarter, a half and the whole of the given
   size (default 50 MB, brackets nested five deep): MB/s of both programs,
   rulexpand's share of the throughput of `wc -w` (1/8 is the floor), and
   rulexpand's maximum resident size, which stays flat when memory does.
2. Faulty input: random bytes of 1 MB and 10 MB beside a sound grammar of
   the same size: the time per byte of the random bytes over that of the
   grammar (10 is the ceiling), which shows the time linear in the size
   whatever the input holds.

usage: rulexpand_bench.py --bin BUILD_DIR [--mb 50] [--runs 5] [--work DIR] [--tty]
  --tty  also times a run whose standard error is a terminal (a pseudo-
         terminal), so the live counters are drawn.
"""
import argparse
import os
import pty
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


# GNU time measures the program's own peak: a child forked by this script
# would carry the interpreter's size into its peak, hiding the program's.
GNU_TIME = os.path.exists("/usr/bin/time")


def timed(cmd, cwd, tty=False):
    """Runs cmd; returns (seconds, max RSS in KB, exit code)."""
    rss_file = None
    if GNU_TIME and not tty:
        rss_file = tempfile.NamedTemporaryFile(prefix="rss-", delete=False)
        rss_file.close()
        cmd = ["/usr/bin/time", "-q", "-f", "%M", "-o", rss_file.name] + cmd
    start = time.perf_counter()
    if tty:
        master, slave = pty.openpty()
        p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=slave,
                             stdin=subprocess.DEVNULL)
        os.close(slave)
        while True:  # drain the terminal, answering nothing
            r, _, _ = select.select([master], [], [], 0.1)
            if r:
                try:
                    if not os.read(master, 65536):
                        break
                except OSError:
                    break
            elif p.poll() is not None:
                break
        os.close(master)
    else:
        p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    seconds = time.perf_counter() - start
    rss = usage.ru_maxrss
    if rss_file:
        with open(rss_file.name) as f:
            rss = int(f.read().split()[-1])
        os.remove(rss_file.name)
    return seconds, rss, os.waitstatus_to_exitcode(status)


def generate(path, mb, seed=None):
    cmd = [sys.executable, os.path.join(HERE, "rulexpand_gen.py"), path, str(mb)]
    if seed is not None:
        cmd += ["--random", str(seed)]
    subprocess.run(cmd, check=True)


def paired(commands, cwd, runs, allowed=(0,)):
    """Runs the commands one after the other, `runs` times; returns for each
    the median seconds and the largest max RSS."""
    times = [[] for _ in commands]
    rss = [0 for _ in commands]
    for _ in range(runs):
        for k, cmd in enumerate(commands):
            s, r, code = timed(cmd, cwd)
            if code not in allowed:
                sys.exit(f"{' '.join(cmd)} ended with exit code {code}")
            times[k].append(s)
            rss[k] = max(rss[k], r)
            snt = os.path.join(cwd, os.path.splitext(cmd[-1])[0] + ".snt")
            if os.path.exists(snt):
                os.remove(snt)
    return [statistics.median(t) for t in times], rss


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--mb", type=float, default=50)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--work")
    ap.add_argument("--tty", action="store_true")
    args = ap.parse_args()
    if not GNU_TIME:
        print("(no /usr/bin/time: max RSS includes this script's own size)")
    prog = os.path.join(os.path.abspath(args.bin), "rulexpand")
    work = args.work or tempfile.mkdtemp(prefix="rulexpand-bench-")
    os.makedirs(work, exist_ok=True)
    print(f"throughput: medians of {args.runs} paired runs")
    print(f"{'file MB':>8} {'wc -w s':>8} {'MB/s':>7} {'rulexpand s':>12} {'MB/s':>7} "
          f"{'share of wc':>12} {'max RSS KB':>11}" + (f" {'on tty s':>9} {'MB/s':>7}" if args.tty else ""))
    try:
        for part in (0.25, 0.5, 1.0):
            name = f"gen{int(part * 100)}.syn"
            path = os.path.join(work, name)
            generate(path, args.mb * part)
            mb = os.path.getsize(path) / 1e6
            (wc_s, rx_s), (_, rss) = paired([["wc", "-w", name], [prog, name]], work, args.runs)
            line = (f"{mb:8.1f} {wc_s:8.3f} {mb / wc_s:7.1f} {rx_s:12.3f} {mb / rx_s:7.1f} "
                    f"{'1/%.1f' % (rx_s / wc_s):>12} {rss:11d}")
            if args.tty:
                tty_s, _, _ = timed([prog, name], work, tty=True)
                line += f" {tty_s:9.2f} {mb / tty_s:7.1f}"
            print(line, flush=True)
            os.remove(path)

        print(f"faulty input: medians of {args.runs} paired runs")
        print(f"{'file MB':>8} {'grammar s':>10} {'random s':>9} {'per byte, random/grammar':>25}")
        for mb in (1, 10):
            grammar, noise = f"sound{mb}.syn", f"random{mb}.syn"
            generate(os.path.join(work, grammar), mb)
            generate(os.path.join(work, noise), mb, seed=mb)
            size_g = os.path.getsize(os.path.join(work, grammar))
            size_n = os.path.getsize(os.path.join(work, noise))
            # Random bytes are refused (exit code 1): brackets nested too deep.
            (g_s, n_s), _ = paired([[prog, grammar], [prog, noise]], work, args.runs, allowed=(0, 1))
            ratio = (n_s / size_n) / (g_s / size_g)
            print(f"{mb:8d} {g_s:10.3f} {n_s:9.3f} {ratio:25.2f}", flush=True)
            for f in (grammar, noise):
                os.remove(os.path.join(work, f))
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
