#!/usr/bin/env python3
"""Runs the whole chain and llparse on a generated grammar of many
nonterminals and many terminals, as many as the store the build was
configured with holds (grammar_gen.py's `wide` kind): rulexpand, gramcheck
and lltable take it without a fault or a conflict, and llparse with
--token-input accepts a long sentence of it and refuses the same sentence
with one token changed, at that token, naming exactly the terminals that
the nonterminal on top of the stack begins with.

usage: llparse_wide.py --bin BUILD_DIR
"""
import argparse
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import grammar_gen  # noqa: E402
from testlib import CHAIN, run_chain, run_program, store_of  # noqa: E402

# nonterminals, terminals, tokens of the sentence: the large store's grammar
# fills its right-side vector (2.5 rules and 4.5 symbols a nonterminal); its
# table has 36000 columns and 14500 rows.
SIZES = {"default": (200, 450, 2000), "large": (14500, 36000, 50000)}



def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--bin", required=True)
    bindir = os.path.abspath(ap.parse_args().bin)
    store = store_of(bindir)
    n, t, budget = SIZES[store]
    g = grammar_gen.Wide(n, t, grammar_gen.Rng(3))
    tokens, tops = g.sentence(budget, grammar_gen.Rng(4))
    # The token to change: one before which a nonterminal stands on top.
    at = next(i for i in range(len(tokens) // 2, len(tokens)) if not tops[i].startswith("'"))
    bad = tokens[:at] + [g.end] + tokens[at + 1:]
    expected = g.firsts_of(tops[at])

    work = tempfile.mkdtemp(prefix="wide-")
    faults = []
    try:
        grammar_gen.write(os.path.join(work, "g.syn"), g.syn())
        for name, words in (("good.tok", tokens), ("bad.tok", bad)):
            with open(os.path.join(work, name), "w") as f:
                f.write("".join(w.strip("'") + "\n" for w in words))

        for prog, r in zip(CHAIN, run_chain(bindir, work, "-q", "g.syn")):
            if r.returncode != 0:
                faults.append("%s: exit code %d" % (prog, r.returncode))
            if prog == "lltable" and " -> " in r.stdout.decode("latin-1"):
                faults.append("lltable reports conflicts")
        if not faults:
            r = run_program(bindir, ["llparse", "--token-input", "g", "good.tok"], work)
            if (r.returncode, r.stdout, r.stderr) != (0, b"", b""):
                faults.append("good.tok: exit code %d, stderr %r" % (r.returncode, r.stderr[:300]))
            r = run_program(bindir, ["llparse", "--token-input", "--max-errors=1", "g", "bad.tok"], work)
            err = r.stderr.decode("latin-1")
            head = "bad.tok:%d:1: chyba syntaxe: neocekavany %s, ocekavano " % (at + 1, g.end)
            m = re.fullmatch(re.escape(head) + r"(?:jedno z )?(.*)\n", err)
            listed = m.group(1).split(", ") if m else []
            if r.returncode != 1 or not m or set(listed) != expected or len(listed) != len(expected):
                faults.append("bad.tok: exit code %d, stderr %r, not %r and %s" %
                              (r.returncode, err[:300], head, sorted(expected)))
            # Repaired, the line goes on with the repair: the token replaced
            # by one the table has there, and nothing after it is faulty.
            r = run_program(bindir, ["llparse", "--token-input", "g", "bad.tok"], work)
            repaired = r.stderr.decode("latin-1")
            m = re.fullmatch(re.escape(err[:-1]) + r", vynechano %s, vlozeno ('[a-z0-9_]+')\n" % re.escape(g.end),
                             repaired)
            if r.returncode != 1 or not m or m.group(1) not in expected:
                faults.append("bad.tok repaired: exit code %d, stderr %r" % (r.returncode, repaired[:300]))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%s %s store: %d nonterminals, %d terminals, %d tokens%s" %
          ("FAIL" if faults else "ok  ", store, n, t, len(tokens), "".join("\n     " + f for f in faults)))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
