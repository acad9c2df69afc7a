#!/usr/bin/env python3
"""Times gramdoc on the bundled Pascal grammar and, with --large-bin, on
generated grammars as large as the large store holds: general notation that
fills its right-side symbols, a conflict in about every seventh
nonterminal, and 14500 nonterminals over 36000 terminals. Each grammar's
table is made first with the same build's rulexpand, gramcheck and lltable.
For each it prints the median processor time (user and system, the system's
own accounting of each finished run) and the largest resident size, from
one more run under /usr/bin/time, the size of the page, and how many rules
and conflicts it shows.

Public tools only: python3, and /usr/bin/time for the resident sizes.

usage: gramdoc_bench.py --bin BUILD [--large-bin LARGE_BUILD] [--reps N] [--limit S] [--timeout S]
"""
import argparse
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests"))
import grammar_gen  # noqa: E402
from sets_bench import measure, run_once, show, timing_options  # noqa: E402

# name, kind, arguments, seed of the generated grammars, for the large store
LARGE = [
    ("general notation, 11000 rules", "shaped", [11000], 1),
    ("conflicts, 10000", "conflicts", [10000], 34),
    ("14500 nonterminals, 36000 terminals", "wide", [14500, 36000], 1),
]


def prepare(bindir, folder, text):
    """g.syn in `folder` with its table, made by the build's chain."""
    os.makedirs(folder)
    grammar_gen.write(os.path.join(folder, "g.syn"), text)
    for prog in ("rulexpand", "gramcheck", "lltable"):
        r = run_once([os.path.join(bindir, prog), "-q", "g.syn"], folder, 600)
        if r is None or r[1] != 0:
            raise SystemExit("%s failed on %s" % (prog, folder))


def bench(bindir, folder, label, a):
    """One line: gramdoc's time and size, the page's size and what it shows."""
    cmd = [os.path.join(bindir, "gramdoc"), "-q", "g.syn"]
    result = measure(cmd, folder, a.reps, a.limit, a.timeout)
    page = os.path.join(folder, "g.html")
    with open(page, encoding="utf-8") as f:
        text = f.read()
    rules = text.count('<section class="rule"')
    conflicts = len(re.findall(r'<li id="conflict-', text))
    print("   %-40s %s %9.1f MB %7d rules %6d conflicts"
          % (label, show(result, a.timeout), os.path.getsize(page) / 1e6, rules, conflicts), flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--large-bin")
    timing_options(ap)
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="gramdoc-bench-")
    try:
        print("gramdoc: median processor time of %d runs, largest resident size, the page" % a.reps)
        bindir = os.path.abspath(a.bin)
        folder = os.path.join(work, "pascal")
        with open(os.path.join(ROOT, "examples", "PASCAL.SYN"), encoding="latin-1") as f:
            prepare(bindir, folder, f.read())
        bench(bindir, folder, "Pascal (examples/PASCAL.SYN)", a)
        if a.large_bin:
            large = os.path.abspath(a.large_bin)
            for i, (label, kind, args, seed) in enumerate(LARGE):
                folder = os.path.join(work, str(i))
                prepare(large, folder, grammar_gen.generate(kind, args, seed, syn=True))
                bench(large, folder, label, a)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
