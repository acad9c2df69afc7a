#!/usr/bin/env python3
"""A signal the moment a file is opened leaves nothing behind: each program
of the chain is run under strace, which sends SIGTERM, SIGINT, SIGHUP or
SIGQUIT as the Nth openat returns, for every N up to the run's last open.
After each run the folder holds exactly the files of a finished chain,
byte for byte (the programs write the same files from the same input): no
temporary or hidden file, no file cut short.

Skipped (exit code 77) where strace is missing or may not trace.

usage: signal_window.py --bin BUILD
"""
import argparse
import os
import resource
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from testlib import ROOT, SKIPPED, CHAIN, run, run_chain, snapshot  # noqa: E402

SIGNALS = ("SIGTERM", "SIGINT", "SIGHUP", "SIGQUIT")


def no_core():
    """SIGQUIT dumps no core into the folder."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--bin", required=True)
    bindir = os.path.abspath(ap.parse_args().bin)
    strace = shutil.which("strace")
    if strace is None or run([strace, "-o", "/dev/null", "true"]).returncode != 0:
        print("strace missing or not allowed to trace: skipped")
        sys.exit(SKIPPED)
    failed = 0
    with tempfile.TemporaryDirectory(prefix="signal-window-") as work:
        shutil.copy(os.path.join(ROOT, "examples", "PASCAL.SYN"), work)
        run_chain(bindir, work, "-q", check=True)
        finished = snapshot(work)
        for p in CHAIN:
            before = failed
            n = 1
            while True:
                sig = SIGNALS[n % len(SIGNALS)]
                r = run([strace, "-qq", "-o", "/dev/null", "-e", "trace=openat",
                         "-e", "inject=openat:signal=%s:when=%d" % (sig, n), os.path.join(bindir, p), "-q"],
                        work, preexec_fn=no_core)
                now = snapshot(work)
                if now != finished:
                    failed += 1
                    extra = sorted(set(now) - set(finished))
                    changed = sorted(k for k in finished if now.get(k) != finished[k])
                    print("FAIL %s, %s at open %d: left %r, changed %r" % (p, sig, n, extra, changed))
                    for k in extra:
                        os.remove(os.path.join(work, k))
                    for k in changed:
                        with open(os.path.join(work, k), "wb") as f:
                            f.write(finished[k])
                if r.returncode == 0:
                    break  # past the run's last open
                n += 1
            if failed == before:
                print("%s: a signal at each of %d opens left the files as they were" % (p, n - 1))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
