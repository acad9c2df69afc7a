#!/usr/bin/env python3
"""Times llparse with a table of many nonterminals and many terminals: the
chain makes it from a generated grammar (tests/grammar_gen.py's `wide`
kind, by default as large as the large store holds), then llparse loads it
and parses an empty token stream (the table alone) and a long sentence of
it with --token-input. Prints the table's size, the median time and the max
RSS of each; the memory should follow the table's entries, not
nonterminals times terminals.

usage: llparse_wide_bench.py --bin BUILD_DIR [--size N T] [--tokens 1000000] [--runs 5] [--work DIR]
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests"))
import grammar_gen  # noqa: E402
from llparse_bench import GNU_TIME, timed  # noqa: E402
from testlib import run_chain, store_of  # noqa: E402

# nonterminals and terminals by store: the large store's fill its right-side vector.
SIZES = {"default": (200, 450), "large": (14500, 36000)}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="folder of the built programs")
    ap.add_argument("--size", nargs=2, type=int, metavar=("N", "T"), help="nonterminals and terminals")
    ap.add_argument("--tokens", type=int, default=1000000, help="about as many tokens in the sentence")
    ap.add_argument("--runs", type=int, default=5, help="timed runs of each command")
    ap.add_argument("--work")
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    store = store_of(bindir)
    n, t = args.size or SIZES[store]
    work = args.work or tempfile.mkdtemp(prefix="llparse-wide-")
    os.makedirs(work, exist_ok=True)
    try:
        g = grammar_gen.Wide(n, t, grammar_gen.Rng(3))
        grammar_gen.write(os.path.join(work, "g.syn"), g.syn())
        tokens, _ = g.sentence(args.tokens, grammar_gen.Rng(4))
        with open(os.path.join(work, "good.tok"), "w") as f:
            f.write("".join(w.strip("'") + "\n" for w in tokens))
        open(os.path.join(work, "none.tok"), "w").close()
        run_chain(bindir, work, "-q", "g.syn", check=True)
        entries = sum(len(alts) for alts in g.alts) + 1
        print(f"{store} store: {n + 1} nonterminals, {t + 1} terminals, {entries} table entries "
              f"({(n + 1) * (t + 2)} cells as nonterminals times terminals and the end)")
        if not GNU_TIME:
            print("(no /usr/bin/time: max RSS not measured)")
        llparse = os.path.join(bindir, "llparse")
        print(f"{'what':>24} {'median s':>9} {'max RSS KB':>11}")
        for what, stream, code in (("the table alone", "none.tok", 1), (f"{len(tokens)} tokens", "good.tok", 0)):
            times, rss = [], 0
            for _ in range(args.runs):
                s, r, got = timed([llparse, "--token-input", "g", stream], work)
                if got != code:
                    sys.exit(f"llparse ended with exit code {got} on {stream}, not {code}")
                times.append(s)
                rss = max(rss, r)
            print(f"{what:>24} {statistics.median(times):9.3f} {rss:11d}", flush=True)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
