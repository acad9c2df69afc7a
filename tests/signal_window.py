#!/usr/bin/env python3
"""A run that is interrupted replaces none of the files of the run before,
and a run that ends replaces all of them: each program of the chain is run
on an input that gives other files than the run before, in a folder that
holds the files of that run, and is interrupted
- by SIGTERM, SIGINT, SIGHUP or SIGQUIT (sent by strace) the moment the Nth
  openat returns, for every N up to the run's last open;
- by a full disk (ENOSPC, injected by strace) at its Nth write, for every N
  up to its last write;
- by a file-size limit (RLIMIT_FSIZE) halfway through each of its files and
  one byte short of it, so that each file in turn is the one cut short.
After each run the folder holds exactly the files of the run before (no
temporary or hidden file, none cut short, none new) or, when the run ended
with exit code 0, exactly those of the new run.

Skipped (exit code 77) where strace is missing or may not trace.

usage: signal_window.py --bin BUILD
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from testlib import ROOT, SKIPPED, run, run_chain, snapshot  # noqa: E402

SIGNALS = ("SIGTERM", "SIGINT", "SIGHUP", "SIGQUIT")
PROGRAMS = [("rulexpand", "PASCAL.SYN"), ("gramcheck", "PASCAL.SNT"), ("lltable", "PASCAL.SYM")]


def no_core():
    """SIGQUIT dumps no core into the folder."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def chain(bindir, folder, syn):
    os.makedirs(folder)
    with open(os.path.join(folder, "PASCAL.SYN"), "wb") as f:
        f.write(syn)
    run_chain(bindir, folder, "-q", check=True)
    return snapshot(folder)


def calls(strace, cmd, folder, name):
    """The numbers (from 1) of the calls of `name` that the run of cmd in
    folder makes; of writes, those to a file or a device: a sanitizer's
    runtime writes to a pipe of its own, and takes no failure there."""
    with tempfile.NamedTemporaryFile() as log:
        run([strace, "-qq", "-y", "-o", log.name, "-e", "trace=" + name] + cmd, folder,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(log.name) as f:
            made = [line for line in f if line.startswith(name + "(")]
    return [n for n, line in enumerate(made, 1) if name != "write" or "<pipe:" not in line]


def restore(folder, files):
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--bin", required=True)
    bindir = os.path.abspath(ap.parse_args().bin)
    strace = shutil.which("strace")
    if strace is None or run([strace, "-o", "/dev/null", "true"]).returncode != 0:
        print("strace missing or not allowed to trace: skipped")
        sys.exit(SKIPPED)
    failed = 0
    with open(os.path.join(ROOT, "examples", "PASCAL.SYN"), "rb") as f:
        old_syn = f.read()
    # Another grammar: every file of the chain differs from the old one's.
    new_syn = old_syn.replace(b"'program'", b"'programme'")
    with tempfile.TemporaryDirectory(prefix="signal-window-") as work:
        old = chain(bindir, os.path.join(work, "old"), old_syn)
        new = chain(bindir, os.path.join(work, "new"), new_syn)
        folder = os.path.join(work, "run")
        os.makedirs(folder)
        for p, source in PROGRAMS:
            before = dict(old, **{source: new[source]})
            after = dict(before, **{k: new[k] for k in produced(p)})
            limits = sorted({s for k in produced(p) for s in (len(new[k]) // 2, len(new[k]) - 1) if s > 0})
            restore(folder, before)
            program = [os.path.join(bindir, p), "-q"]
            numbers = {"open": calls(strace, program, folder, "openat"),
                       "write": calls(strace, program, folder, "write"), "limit": range(1, len(limits) + 1)}
            for kind in ("open", "write", "limit"):
                for n in numbers[kind]:
                    cmd = [os.path.join(bindir, p), "-q"]
                    fsize = None
                    if kind == "open":
                        sig = SIGNALS[n % len(SIGNALS)]
                        label = "%s at open %d" % (sig, n)
                        cmd = [strace, "-qq", "-o", "/dev/null", "-e", "trace=openat",
                               "-e", "inject=openat:signal=%s:when=%d" % (sig, n)] + cmd
                    elif kind == "write":
                        label = "a full disk at write %d" % n
                        cmd = [strace, "-qq", "-o", "/dev/null", "-e", "trace=write",
                               "-e", "inject=write:error=ENOSPC:when=%d" % n] + cmd
                    else:
                        fsize = limits[n - 1]
                        label = "a file-size limit of %d bytes" % fsize

                    def limit(fsize=fsize):
                        no_core()
                        if fsize:
                            resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, fsize))

                    restore(folder, before)
                    r = run(cmd, folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=limit)
                    now = snapshot(folder)
                    want = after if r.returncode == 0 else before
                    if now != want:
                        failed += 1
                        extra = sorted(set(now) - set(want))
                        changed = sorted(k for k in want if now.get(k) != want[k])
                        print("FAIL %s, %s (exit %d): left %r, changed %r" % (p, label, r.returncode, extra, changed))
            print("%s: a signal at each of %d opens, a full disk at each of %d writes and %d file-size"
                  " limits left the files of one run, whole"
                  % (p, len(numbers["open"]), len(numbers["write"]), len(limits)))
    sys.exit(1 if failed else 0)


def produced(p):
    """The files a program of the chain writes."""
    return {"rulexpand": ["PASCAL.SNT"], "gramcheck": ["PASCAL.PSN", "PASCAL.SYM"],
            "lltable": ["PASCAL.LL1", "PASCAL.TXT"]}[p]


if __name__ == "__main__":
    main()
