#!/usr/bin/env python3
"""Puts one syntax error at a time into examples/stock.pas and checks that
llparse, on the table of the bundled grammar, reports it at the token where
an LL(1) parser first can tell: a deleted `begin`, a deleted `;` between two
statements, a `then` turned into `do`. With --max-errors=1 that is the one
line written; going on after errors, the first line is the same with the
repair at its end.

Each mutation names the token it changes by line, column and text (so an
edit of the example that moves it fails here instead of testing something
else), the line and column of the token the report must name, worked out by
hand on the mutated text, and the terminal the report names as unexpected
(the first quoted word after the place). The chain runs first on a copy of
examples/PASCAL.SYN in a scratch folder; every example program, unchanged,
must parse.

usage: pascal_mutations.py --bin BUILD_DIR
"""
import argparse
import glob
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from testlib import ROOT, run_chain, run_program  # noqa: E402

EXAMPLE = "stock.pas"

# (change, line, column, token, report line, report column, the terminal the
#  report names as unexpected, why there)
MUTATIONS = [
    ("delete", 80, 1, "begin", 82, 3, "ident",
     "readln is taken as a directive (routine_body = directive), its ';' ends "
     "the declaration, and lineno can begin neither a routine nor the body"),
    ("delete", 645, 1, "begin", 646, 3, "ident",
     "after the last routine only begin, procedure or function may come"),
    ("delete", 575, 1, "begin", 576, 10, "(",
     "rewrite begins one more variable declaration; its identifier list "
     "cannot go on with '('"),
    ("delete", 101, 3, "begin", 107, 3, "ident",
     "the loop's end closes the body and its ';' ends the declaration, so "
     "readnumber can begin neither a routine nor the body"),
    ("delete", 370, 3, "begin", 374, 1, "end",
     "the loop's end closes the body, which must be followed by ';'"),
    ("delete", 266, 9, "begin", 292, 1, "end",
     "every end below closes one level further out, the last one the body, "
     "which must be followed by ';'"),
    ("delete", 512, 7, "begin", 514, 21, ":=",
     "after the arm's first statement and ';', transaction is taken as the "
     "constant of the next arm, which must go on with ',' or ':'"),
    ("delete", 81, 9, ";", 82, 3, "ident", "a call without parameters is done at the next name"),
    ("delete", 97, 13, ";", 98, 3, "ident", "a call without parameters is done at the next name"),
    ("delete", 646, 13, ";", 647, 3, "repeat", "a call cannot go on with repeat"),
    ("delete", 490, 21, ";", 491, 5, "goto", "an expression cannot go on with goto"),
    ("delete", 353, 15, ";", 354, 9, "ident", "a variable in an expression cannot go on with a name"),
    ("delete", 285, 12, ";", 286, 9, "ident", "a statement sequence cannot go on with a name"),
    ("delete", 521, 6, ";", 522, 1, "unsigned_int", "a statement sequence cannot go on with a label"),
    ("do", 488, 18, "then", 488, 18, "do", "the condition is complete and then must follow"),
    ("do", 211, 15, "then", 211, 15, "do", "the condition is complete and then must follow"),
    ("do", 116, 40, "then", 116, 40, "do", "the condition after else if is complete"),
    ("do", 102, 33, "then", 102, 33, "do", "the condition is complete and then must follow"),
    ("do", 467, 18, "then", 467, 18, "do", "the condition is complete and then must follow"),
]


def mutate(lines, change, line, column, token):
    """The lines with the token at line:column deleted or turned into do."""
    text = lines[line - 1]
    at = column - 1
    if text[at:at + len(token)] != token:
        raise SystemExit(f"{EXAMPLE}:{line}:{column}: '{token}' expected, found {text!r}")
    new = "" if change == "delete" else "do"
    out = list(lines)
    out[line - 1] = text[:at] + new + text[at + len(token):]
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="folder of the built programs")
    bindir = os.path.abspath(ap.parse_args().bin)
    with open(os.path.join(ROOT, "examples", EXAMPLE), newline="") as f:
        lines = f.read().split("\n")
    work = tempfile.mkdtemp(prefix="mutations-")
    try:
        shutil.copy(os.path.join(ROOT, "examples", "PASCAL.SYN"), work)
        run_chain(bindir, work, check=True)
        # Every example program parses as it is, the one mutated below included.
        for program in sorted(glob.glob(os.path.join(ROOT, "examples", "*.pas"))):
            shutil.copy(program, work)
            p = run_program(bindir, ["llparse", "PASCAL", os.path.basename(program)], work)
            if p.returncode != 0 or p.stderr:
                raise SystemExit(f"{os.path.basename(program)} as it is does not parse: "
                                 f"{p.stderr.decode(errors='replace')}")
        target = os.path.join(work, EXAMPLE)
        failures = 0
        for change, line, column, token, want_line, want_column, unexpected, why in MUTATIONS:
            with open(target, "w", newline="") as f:
                f.write("\n".join(mutate(lines, change, line, column, token)))
            p = run_program(bindir, ["llparse", "--max-errors=1", "PASCAL", EXAMPLE], work)
            report = p.stderr.decode(errors="replace")
            where = f"{EXAMPLE}:{want_line}:{want_column}: "
            named = re.search(r"'([^']*)'", report[len(where):])
            name = f"{change} '{token}' at {line}:{column}"
            going_on = run_program(bindir, ["llparse", "PASCAL", EXAMPLE], work)
            first = going_on.stderr.decode(errors="replace").split("\n")[0]
            repaired = first.startswith(report.rstrip("\n") + ", vlozeno ") or first.startswith(
                report.rstrip("\n") + ", vynechano ")
            if (p.returncode == 1 and report.startswith(where) and report.count("\n") == 1
                    and named and named.group(1) == unexpected and not p.stdout
                    and going_on.returncode == 1 and repaired and not going_on.stdout):
                print(f"ok {name}")
            else:
                failures += 1
                print(f"FAIL {name}: want {where}... unexpected '{unexpected}' ({why});"
                      f" got exit {p.returncode}: {report.rstrip()}; going on, exit {going_on.returncode}: {first}")
        print(f"{len(MUTATIONS) - failures} passed, {failures} failed")
        sys.exit(1 if failures else 0)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
