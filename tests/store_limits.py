#!/usr/bin/env python3
"""Runs gramcheck and lltable on generated grammars at the limits of the
store the build was configured with, and one past each: a grammar that
fills the word table, the rules and the right-side vector at once goes
through both programs; one word, rule or symbol more is run-time error 201
where it is read; a table of exactly the largest size is built, one entry
more is run-time error 201 where it is entered.

usage: store_limits.py --bin BUILD_DIR
"""
import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import grammar_gen  # noqa: E402
from testlib import run_program, store_of  # noqa: E402

# words, rules, right-side symbols, table entries
CAPACITY = {"default": (700, 999, 1999, 6000), "large": (65535, 65534, 65534, 65535)}


def many_words(count):
    """SNT with `count` distinct words, three new ones a rule."""
    out = []
    for i in range(0, count, 3):
        out.append("a%d => b%d c%d #\r\n" % (i, i, i))
    return "".join(out)



def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--bin", required=True)
    bindir = os.path.abspath(ap.parse_args().bin)
    store = store_of(bindir)
    W, R, V, T = CAPACITY[store]
    rng = grammar_gen.Rng(1)
    # name, SNT text, program, expected exit code, ends of lines stdout must
# hold, the place of the run-time error
    cases = [
        ("full store", grammar_gen.fill(W, R, V, rng).snt(), "lltable", 0,
         ["slov           %4d" % W, "pocet pravidel %4d" % R, "delka vektoru  %4d" % V], ""),
        ("one word more", many_words(W + 1), "gramcheck", 201, [], "najdi_atom"),
        ("one rule more", "s => " + "| " * R + "#\r\n", "gramcheck", 201, [], "cti_syntaxi"),
        ("one symbol more", "s => " + "'a' " * (V + 1) + "#\r\n", "gramcheck", 201, [],
         "cti_syntaxi"),
        ("full table", grammar_gen.table(T, rng).snt(), "lltable", 0, ["|Tab | = %5d" % T], ""),
        ("one entry more", grammar_gen.table(T + 1, rng).snt(), "lltable", 201, [], "vloz_tab"),
    ]
    work = tempfile.mkdtemp(prefix="limits-")
    failed = 0
    try:
        for i, (name, text, prog, code, lines, place) in enumerate(cases):
            snt = os.path.join(work, "g%d.snt" % i)
            grammar_gen.write(snt, text)
            runs = [["gramcheck", snt]]
            if prog == "lltable":
                runs.append(["lltable", snt[:-4] + ".sym"])
            for p in runs:
                r = run_program(bindir, p, work)
            out = r.stdout.decode("latin-1")
            faults = []
            if r.returncode != code:
                faults.append("exit code %d, not %d" % (r.returncode, code))
            want_err = "Runtime error %d at %s.\n" % (code, place) if place else ""
            if r.stderr.decode("latin-1") != want_err:
                faults.append("stderr %r, not %r" % (r.stderr.decode("latin-1"), want_err))
            for line in lines:
                if not any(l.endswith(line) for l in out.splitlines()):
                    faults.append("no line ending in %r" % line)
            status = "ok  " if not faults else "FAIL"
            print("%s %s store: %s (%s)%s" % (status, store, name, prog, "".join("\n     " + f for f in faults)))
            failed += bool(faults)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
