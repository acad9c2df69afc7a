#!/usr/bin/env python3
"""Times, in one run, llparse with the lexical description examples/pascal.lex
against llparse with its built-in lexer and against `wc -w`, on generated
Pascal without comments (bench/pascal_gen.py --no-comments) of a quarter, a
half and the whole of the given size (default 20 MB). The three run in turn,
so that a drift of the machine's speed hits all; each time is the processor
time (user and system) of the program alone, from the system's accounting of
the finished child, and each figure the median of the runs. The targets:
with the description llparse takes at most as long as with the built-in
lexer, and at most as long as `wc -w`; its max RSS stays flat as the file
grows. Then the time to load a description of a few hundred terminals: a
grammar of 400 keywords and 100 symbols, parsed on an empty file with its
description and without (the difference is the loading; target: a few
milliseconds).

It needs python3, and /usr/bin/time for the resident sizes.

usage: lexicon_bench.py --bin BUILD_DIR [--mb 20] [--runs 9] [--work DIR]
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
from llparse_bench import GNU_TIME, pascal_table, timed  # noqa: E402
from testlib import run_chain  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="folder of the built programs")
    ap.add_argument("--mb", type=float, default=20, help="size of the largest program")
    ap.add_argument("--runs", type=int, default=9, help="timed runs of each command at each size")
    ap.add_argument("--work")
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    llparse = os.path.join(bindir, "llparse")
    work = args.work or tempfile.mkdtemp(prefix="lexicon-bench-")
    os.makedirs(work, exist_ok=True)
    ok = True
    try:
        pascal_table(bindir, work)
        lex = os.path.join(ROOT, "examples", "pascal.lex")
        commands = {
            "wc -w": lambda f: ["wc", "-w", f],
            "built-in": lambda f: [llparse, "PASCAL", f],
            "pascal.lex": lambda f: [llparse, "--lexicon=" + lex, "PASCAL", f],
        }
        print(f"{'file MB':>8} {'wc -w ms':>9} {'built-in ms':>12} {'pascal.lex ms':>14} "
              f"{'lex/built-in':>13} {'lex/wc -w':>10} {'max RSS KB':>11}")
        peaks, worst_builtin, worst_wc = [], 0.0, 0.0
        for part in (0.25, 0.5, 1.0):
            name = f"gen{int(part * 100)}.pas"
            subprocess.run([sys.executable, os.path.join(HERE, "pascal_gen.py"), os.path.join(work, name),
                            "--mb", str(args.mb * part), "--no-comments"], check=True)
            mb = os.path.getsize(os.path.join(work, name)) / 1e6
            times = {k: [] for k in commands}
            ratio_builtin, ratio_wc, rss = [], [], 0
            for _ in range(args.runs):
                run = {}
                for k, cmd in commands.items():
                    s, r, code = timed(cmd(name), work, rss=k == "pascal.lex", processor=True)
                    if code != 0:
                        sys.exit(f"{k} ended with exit code {code} on {name}")
                    run[k] = s
                    times[k].append(s)
                    if k == "pascal.lex":
                        rss = max(rss, r)
                ratio_builtin.append(run["pascal.lex"] / run["built-in"])
                ratio_wc.append(run["pascal.lex"] / run["wc -w"])
            med = {k: statistics.median(v) * 1000 for k, v in times.items()}
            rb, rw = statistics.median(ratio_builtin), statistics.median(ratio_wc)
            worst_builtin, worst_wc = max(worst_builtin, rb), max(worst_wc, rw)
            peaks.append(rss)
            print(f"{mb:8.1f} {med['wc -w']:9.1f} {med['built-in']:12.1f} {med['pascal.lex']:14.1f} "
                  f"{rb:13.2f} {rw:10.2f} {rss:11d}", flush=True)
            os.remove(os.path.join(work, name))
        print(f"with pascal.lex llparse takes {worst_builtin:.2f} of the built-in lexer's time at most "
              f"(target: at most 1), {worst_wc:.2f} of wc -w's (target: at most 1)")
        if GNU_TIME:
            print(f"max RSS from the smallest to the largest file: {peaks[0]} to {peaks[-1]} KB")
        ok = worst_builtin <= 1 and worst_wc <= 1

        # Loading a description of a few hundred terminals: one rule of them
        # all in a row keeps the grammar within the default store.
        keywords = [f"kw{k}" for k in range(400)]
        symbols = ["<" + "=" * (k % 10 + 1) + chr(ord("a") + k // 10) + ">" for k in range(100)]
        with open(os.path.join(work, "wide.syn"), "w") as f:
            f.write("s = 'ident' 'num' 'str' " + " ".join(f"'{w}'" for w in keywords + symbols) + " .\n")
        with open(os.path.join(work, "wide.lex"), "w") as f:
            f.write("ident [A-Za-z_][A-Za-z0-9_]*\nnum [0-9]+(\\.[0-9]+)?([eE][+-]?[0-9]+)?\n"
                    "str \"([^\"\\\\\\n]|\\\\.)*\"\n%comment /* */\n%line-comment //\n")
        open(os.path.join(work, "empty.txt"), "w").close()
        run_chain(bindir, work, "-q", "wide.syn", check=True)
        loads = []
        for _ in range(max(args.runs, 15)):
            with_lex, _, c1 = timed([llparse, "wide", "empty.txt"], work, rss=False, processor=True)
            without, _, c2 = timed([llparse, "--lexicon=", "--ident=ident", "wide", "empty.txt"], work,
                                   rss=False, processor=True)
            # The empty file is a syntax error (exit code 1): the table is loaded all the same.
            if c1 != 1 or c2 != 1:
                sys.exit(f"llparse ended with exit codes {c1} and {c2} on the wide grammar")
            loads.append(with_lex - without)
        load = statistics.median(loads) * 1000
        print(f"loading a description of {len(keywords) + len(symbols) + 3} terminals: {load:.1f} ms "
              f"(the run with it beside the run without, medians)")
        sys.exit(0 if ok else 1)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
