#!/usr/bin/env python3
"""Times rulexpand on generated SYN files of a quarter, a half and the whole
of the given size (default 50 MB, brackets nested five deep), beside `wc -w`
on the same files in the same run. Equal MB/s at the three sizes show time
linear in the size; equal max RSS shows memory that stays flat.

usage: rulexpand_bench.py --bin BUILD_DIR [--mb 50] [--work DIR] [--tty]
  --tty  also times a run whose standard error is a terminal (a pseudo-
         terminal), so the live counters are drawn.
"""
import argparse
import os
import pty
import select
import shutil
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


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--mb", type=float, default=50)
    ap.add_argument("--work")
    ap.add_argument("--tty", action="store_true")
    args = ap.parse_args()
    if not GNU_TIME:
        print("(no /usr/bin/time: max RSS includes this script's own size)")
    prog = os.path.join(os.path.abspath(args.bin), "rulexpand")
    work = args.work or tempfile.mkdtemp(prefix="rulexpand-bench-")
    os.makedirs(work, exist_ok=True)
    print(f"{'file MB':>8} {'wc -w s':>8} {'MB/s':>7} {'rulexpand s':>12} {'MB/s':>7} "
          f"{'max RSS KB':>11}" + (f" {'on tty s':>9} {'MB/s':>7}" if args.tty else ""))
    try:
        for part in (0.25, 0.5, 1.0):
            name = f"gen{int(part * 100)}.syn"
            path = os.path.join(work, name)
            subprocess.run([sys.executable, os.path.join(HERE, "rulexpand_gen.py"), path,
                            str(args.mb * part)], check=True)
            mb = os.path.getsize(path) / 1e6
            wc_s, _, _ = timed(["wc", "-w", name], work)
            rx_s, rss, code = timed([prog, name], work)
            if code != 0:
                sys.exit(f"rulexpand ended with exit code {code}")
            line = f"{mb:8.1f} {wc_s:8.2f} {mb / wc_s:7.1f} {rx_s:12.2f} {mb / rx_s:7.1f} {rss:11d}"
            if args.tty:
                tty_s, _, _ = timed([prog, name], work, tty=True)
                line += f" {tty_s:9.2f} {mb / tty_s:7.1f}"
            print(line, flush=True)
            for f in (name, name[:-4] + ".snt"):
                os.remove(os.path.join(work, f))
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
