#!/usr/bin/env python3
"""Checks that the chain's outputs stay what they were, byte for byte, on a
generated set of grammars: sound and faulty, small and store-filling, in
the store the build has. For every grammar the programs run in a scratch
folder; their standard output and error, exit codes and every file they
write make one SHA-256 digest, compared with the one recorded in
tests/digests/STORE.txt. A grammar that fits the default store must give
the same digest in the large store as in the default one.

usage: output_digests.py --bin BUILD_DIR            compare with the record
       output_digests.py --bin BUILD_DIR --record   write the record anew
       output_digests.py --bin NEW --old OLD_BUILD  compare two builds file by file
  --only NAME...  just these grammars
"""
import argparse
import hashlib
import os
import shlex
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import grammar_gen  # noqa: E402
from testlib import run_program, snapshot, store_of  # noqa: E402

DIGESTS = os.path.join(HERE, "digests")
PASCAL = os.path.join(HERE, "..", "examples", "PASCAL.SYN")

CHAIN = ["rulexpand g.syn", "gramcheck g.syn", "lltable g.syn"]
CHECK = ["gramcheck g.snt", "lltable g.syn"]
# A faulty grammar's table goes to g.$$$; lltable reads it as a symbol table.
CHECK_FAULTY = ["gramcheck g.snt", "lltable g.$$$"]
# Both programs once more on what they wrote: the symbol table and the table file.
RELOAD = CHECK + ["gramcheck g.sym", "lltable g.ll1"]
# lltable's sets and explanations, from the symbol table and from the table file.
SETS = ["gramcheck g.snt", "lltable --sets --explain g.syn", "lltable --sets --explain g.ll1"]
SETS_CHAIN = CHAIN[:2] + ["lltable --sets --explain g.syn"]
# In the large store once, from the symbol table.
SETS_LARGE = SETS[:2]


def grammars(store):
    """name -> (SNT or SYN text, input file name, commands, fits the default store)."""
    g = grammar_gen.generate
    with open(PASCAL, "rb") as f:
        pascal = f.read().decode("latin-1")
    items = {
        "pascal": (pascal, "g.syn", CHAIN, True),
        "shaped_40": (g("shaped", [40], 3), "g.syn", CHAIN, True),
        "shaped_150": (g("shaped", [150], 4), "g.syn", CHAIN, True),
        "shaped_300": (g("shaped", [300], 5), "g.syn", CHAIN, True),
        "cycles_300": (g("cycles", [300], 6), "g.snt", RELOAD, True),
        "cycles_990": (g("cycles", [990], 7), "g.snt", CHECK, True),
        "fill_default": (g("fill", [700, 999, 1999], 8), "g.snt", RELOAD, True),
        "fill_small": (g("fill", [200, 300, 500], 9), "g.snt", CHECK, True),
        "chain": (g("chain", [190], 30), "g.snt", CHECK, True),
        "table_95": (g("table", [5700], 10), "g.snt", CHECK, True),
        "table_full": (g("table", [6000], 11), "g.snt", CHECK, True),
        "undefined": (g("fill", [300, 400, 800], 12, "undefined"), "g.snt", CHECK_FAULTY, True),
        "unreachable": (g("cycles", [400], 13, "unreachable"), "g.snt", CHECK_FAULTY, True),
        "leftrec": (g("cycles", [400], 14, "leftrec"), "g.snt", CHECK, True),
        "unproductive": (g("fill", [300, 400, 800], 29, "unproductive"), "g.snt", CHECK_FAULTY, True),
        "malformed": (g("fill", [300, 400, 800], 15, "malformed"), "g.snt", CHECK, True),
        # One past the default store: run-time errors there, sound in the large store.
        "words_701": (g("fill", [701, 999, 1999], 16), "g.snt", CHECK, False),
        "rules_1000": (g("fill", [600, 1000, 1999], 17), "g.snt", CHECK, False),
        "symbols_2000": (g("fill", [600, 999, 2000], 18), "g.snt", CHECK, False),
        "table_6001": (g("table", [6001], 19), "g.snt", CHECK, False),
        "chain_nullable_201": (g("chain", [200], 32), "g.snt", CHECK, False),
        "shaped_600": (g("shaped", [600], 20), "g.syn", CHAIN, False),
        "sets_pascal": (pascal, "g.syn", SETS_CHAIN, True),
        "sets_shaped_300": (g("shaped", [300], 5), "g.syn", SETS_CHAIN, True),
        "sets_cycles_990": (g("cycles", [990], 7), "g.snt", SETS, True),
        "sets_fill_default": (g("fill", [700, 999, 1999], 8), "g.snt", SETS, True),
        "sets_table_95": (g("table", [5700], 10), "g.snt", SETS, True),
        "sets_chain": (g("chain", [190], 30), "g.snt", SETS, True),
        "sets_conflicts_300": (g("conflicts", [300], 33), "g.snt", SETS, True),
        "sets_unproductive": (g("fill", [300, 400, 800], 29, "unproductive"), "g.snt",
                              ["gramcheck g.snt", "lltable --sets --explain g.$$$"], True),
    }
    if store == "large":
        items.update({
            "large_fill": (g("fill", [65535, 65534, 65534], 21), "g.snt", RELOAD, False),
            "large_fill_half": (g("fill", [30000, 40000, 60000], 22), "g.snt", CHECK, False),
            "large_table_95": (g("table", [62258], 23), "g.snt", CHECK, False),
            "large_table_full": (g("table", [65535], 24), "g.snt", CHECK, False),
            "large_table_over": (g("table", [65536], 25), "g.snt", CHECK, False),
            "large_shaped": (g("shaped", [6000], 26), "g.syn", CHAIN, False),
            "large_cycles": (g("cycles", [20000], 27), "g.snt", CHECK, False),
            "large_chain": (g("chain", [32000], 31), "g.snt", CHECK, False),
            "large_undefined": (g("fill", [40000, 50000, 60000], 28, "undefined"), "g.snt",
                                CHECK_FAULTY, False),
            "sets_large_fill": (g("fill", [65535, 65534, 65534], 21), "g.snt", SETS_LARGE, False),
            "sets_large_table_95": (g("table", [62258], 23), "g.snt", SETS_LARGE, False),
            "sets_large_cycles": (g("cycles", [20000], 27), "g.snt", SETS_LARGE, False),
            "sets_large_chain": (g("chain", [32000], 31), "g.snt", SETS_LARGE, False),
            "sets_large_shaped": (g("shaped", [6000], 26), "g.syn", SETS_CHAIN, False),
            "sets_large_conflicts": (g("conflicts", [10000], 34), "g.snt", SETS_LARGE, False),
            "large_words_over": ("".join("a%d => b%d c%d #\r\n" % (i, i, i) for i in range(0, 65536, 3)),
                                 "g.snt", CHECK, False),
        })
    return items


def run_one(bindir, text, name, commands):
    """What the commands leave: [(part name, bytes)], the work folder written as $DIR."""
    work = tempfile.mkdtemp(prefix="digest-")
    try:
        grammar_gen.write(os.path.join(work, name), text)
        parts = []
        real = os.path.realpath(work).encode()
        for i, line in enumerate(commands):
            p = run_program(bindir, shlex.split(line), work)
            parts.append(("%d %s exit" % (i, line), str(p.returncode).encode()))
            parts.append(("%d %s stdout" % (i, line), p.stdout.replace(real, b"$DIR")))
            parts.append(("%d %s stderr" % (i, line), p.stderr.replace(real, b"$DIR")))
        files = snapshot(work)
        for f in sorted(files):
            if f != name:
                parts.append((f, files[f].replace(real, b"$DIR")))
        return parts
    finally:
        shutil.rmtree(work, ignore_errors=True)


def digest(parts):
    h = hashlib.sha256()
    for label, data in parts:
        h.update(b"%d:%s\n%d:" % (len(label), label.encode(), len(data)))
        h.update(data)
    return h.hexdigest()



def read_record(store):
    path = os.path.join(DIGESTS, store + ".txt")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        return dict(line.split() for line in f if line.strip())


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--record", action="store_true")
    ap.add_argument("--old")
    ap.add_argument("--only", nargs="+")
    a = ap.parse_args()
    bindir = os.path.abspath(a.bin)
    store = store_of(bindir)
    items = grammars(store)
    if a.only:
        items = {k: v for k, v in items.items() if k in a.only}
    recorded = read_record(store)
    default_record = read_record("default")
    result = {}
    failed = 0
    for name, (text, file_name, commands, fits) in items.items():
        parts = run_one(bindir, text, file_name, commands)
        d = result[name] = digest(parts)
        faults = []
        if a.old:
            old = dict(run_one(os.path.abspath(a.old), text, file_name, commands))
            new = dict(parts)
            for label in sorted(set(old) | set(new)):
                if old.get(label) != new.get(label):
                    faults.append("differs from the old build: " + label)
        elif not a.record:
            if recorded.get(name) != d:
                faults.append("digest %s, recorded %s" % (d[:16], (recorded.get(name) or "none")[:16]))
            if store != "default" and fits and default_record.get(name) != d:
                faults.append("differs from the default store's")
        print("%s %s %s" % ("FAIL" if faults else "ok  ", name, "".join("\n     " + f for f in faults)))
        failed += bool(faults)
    if a.record:
        os.makedirs(DIGESTS, exist_ok=True)
        recorded.update(result)
        with open(os.path.join(DIGESTS, store + ".txt"), "w") as f:
            for name in sorted(recorded):
                f.write("%s %s\n" % (name, recorded[name]))
        print("recorded %d digests for the %s store" % (len(result), store))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
