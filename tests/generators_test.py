#!/usr/bin/env python3
"""Every Python script of bench/ and every generator of tests/ answers
--help with its usage on standard output and exit code 0, and writes no
file: none takes --help for the name of its output.
"""
import argparse
import glob
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from testlib import ROOT, run  # noqa: E402


def main():
    argparse.ArgumentParser(description=__doc__).parse_args()
    scripts = sorted(glob.glob(os.path.join(ROOT, "bench", "*.py")) +
                     glob.glob(os.path.join(ROOT, "tests", "*_gen.py")))
    failed = []
    for script in scripts:
        name = os.path.relpath(script, ROOT)
        with tempfile.TemporaryDirectory(prefix="generators-") as work:
            p = run([sys.executable, script, "--help"], work, text=True, timeout=60)
            left = os.listdir(work)
        if p.returncode != 0 or not p.stdout.startswith("usage:") or left:
            failed.append(name)
            print("FAIL %s --help: exit code %d, files %r, output %r"
                  % (name, p.returncode, left, p.stdout[:200] + p.stderr[:200]))
    if not scripts:
        failed.append("no script found")
    if failed:
        sys.exit(1)
    print("%d scripts answer --help and write nothing" % len(scripts))


if __name__ == "__main__":
    main()
