#!/usr/bin/env python3
"""gramdoc finds every rule of a table in the SYN text it was made from.

On the bundled Pascal grammar and on generated grammars in general notation
(groups, options and repetitions nested; conflicts in about every seventh
nonterminal), the chain makes the table and gramdoc the page: gramdoc must
place every rule of the table (no line "N pravidel tabulky nema misto"),
list as many conflicts as lltable reports, mark each on two places of the
diagrams, and reach each with an input when lltable can explain it.
"""
import argparse
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import grammar_gen  # noqa: E402
from testlib import ROOT, run_program  # noqa: E402

# name, kind, arguments, seed
GENERATED = [("shaped 300", "shaped", [300], 5), ("shaped 200", "shaped", [200], 9),
             ("conflicts 300", "conflicts", [300], 33), ("conflicts 120", "conflicts", [120], 2)]


def run(bindir, work, *args):
    r = run_program(bindir, [args[0], "-q", *args[1:]], work, timeout=300)
    return r.returncode, r.stdout.decode("latin-1")


def check(bindir, label, text, work):
    """The faults of one grammar's page, as lines."""
    os.makedirs(work)
    grammar_gen.write(os.path.join(work, "g.syn"), text)
    for prog in ("rulexpand", "gramcheck"):
        code, out = run(bindir, work, prog, "g.syn")
        if code != 0:
            return [f"{label}: {prog} ended with exit code {code}"]
    code, report = run(bindir, work, "lltable", "--explain", "g.syn")
    if code != 0:
        return [f"{label}: lltable ended with exit code {code}"]
    lines = report.splitlines()
    table = lines[lines.index(" Testuji tabulku ") + 1:]
    conflicts = [l for l in table if " -> " in l and not l.startswith(" ")]
    code, out = run(bindir, work, "gramdoc", "g.syn")
    if code != 0:
        return [f"{label}: gramdoc ended with exit code {code}:\n{out}"]
    faults = []
    if "nema misto" in out:
        faults.append(f"{label}: {out.strip()}")
    with open(os.path.join(work, "g.html"), encoding="utf-8") as f:
        page = f.read()
    entries = re.findall(r'<li id="conflict-\d+".*?</li>', page, re.S)
    if len(entries) != len(conflicts):
        faults.append(f"{label}: {len(entries)} conflicts on the page, lltable reports {len(conflicts)}")
    for entry in entries:
        line = re.search(r"<strong>(.*?)</strong>", entry).group(1)
        if "Marked on " not in entry or entry.count(" in <a href=") != 2:
            faults.append(f"{label}: {line} is not marked on two places")
        if "/First" in entry or "/Follow" in entry:
            if "Reached by " not in entry:  # the input whole, or its first terminals
                faults.append(f"{label}: no input reaches {line}")
    print(f"{label}: {len(conflicts)} conflicts, every rule placed" if not faults else f"{label}: {len(faults)} faults")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", required=True, help="the build folder with the programs")
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    with open(os.path.join(ROOT, "examples", "PASCAL.SYN"), encoding="latin-1") as f:
        grammars = [("PASCAL.SYN", f.read())]
    grammars += [(label, grammar_gen.generate(kind, a, seed, syn=True)) for label, kind, a, seed in GENERATED]
    faults = []
    with tempfile.TemporaryDirectory(prefix="gramdoc-placement-") as scratch:
        for i, (label, text) in enumerate(grammars):
            faults += check(bindir, label, text, os.path.join(scratch, str(i)))
    for f in faults:
        print("FAIL " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
