#!/usr/bin/env python3
"""Counts the instructions of gramcheck, lltable and llparse's table load
under valgrind's callgrind, whole and per function (inclusive: with what
they call), on generated grammars of growing size, and prints the exponent
of a log-log fit of each against the size: the rules for gramcheck, the
rules plus the table entries written for lltable, the table entries for
llparse. Instruction counts, unlike times, repeat exactly from run to run
and do not move with the machine's load.

1. gramcheck and lltable on two families of grammars, the terminals
   growing with the rules: Follow cycles (grammar_gen's `cycles`), and a
   nullable nonterminal with a large Follow set whose computation nests
   those of many others (`follows`); about 100 to 800 rules in the default
   store, 1,600 to 25,600 in the large one (target: every exponent at
   most 1.1);
2. the fixed cost: gramcheck and lltable on a grammar of one rule, in the
   large store against the default one (target: at most 2);
3. with --llparse: llparse loading a table and reading a token stream
   whose first token names no terminal (the table's load and nothing
   more), on the tables of four families in the build's store, each from
   an eighth of the largest the large store holds to the whole: Follow
   cycles (whose rows of few cells spread over many terminals leave holes
   in the packing that no row fits), grammar_gen's `table` (8192 to 62258
   entries), the grammar that fills the store's words, rules and
   right-side symbols (`fill`, its table of 65534 entries the largest the
   large store holds) and the wide grammar of llparse_wide_bench.py
   (target: exponent at most 1.1), with the largest resident size of
   each load (/usr/bin/time); then, for the largest table of each family,
   the median processor time of its load against that of a table of one
   rule, in paired runs (target: at most 5 ms).

Per-function figures need the functions out of line: configure the builds
it measures with
  -DCMAKE_CXX_FLAGS="-fno-inline-functions -fno-inline-small-functions
   -fno-inline-functions-called-once"
(the totals are those of any build). Public tools only: python3, valgrind
(callgrind and callgrind_annotate).

usage: growth_bench.py --bin BUILD [--large-bin LARGE_BUILD] [--llparse | --llparse-only] [--work DIR]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests"))
import grammar_gen  # noqa: E402
from chain_bench import measure_in, paired, slope  # noqa: E402
from testlib import run_program  # noqa: E402

SERIES = {"default": (100, 200, 400, 800), "large": (1600, 3200, 6400, 12800, 25600)}
# The families: kind, the argument that gives about `rules` rules, seed.
FAMILIES = [("cycles", lambda rules: round(rules / 0.81), 7), ("follows", lambda rules: rules, 1)]
# The functions followed, by program; a name matches a function whose
# demangled name holds it followed by "(".
FUNCTIONS = {
    "gramcheck": ["grammar::cti_syntaxi", "cti_slovo_snt", "vezmi", "grammar::proveruj_syntaxi",
                  "grammar::pis_syntaxi", "symfile::pis_tabulku_symbolu"],
    "lltable": ["lltable::vytvor_tabulku", "lltable::urci_follow", "lltable::setrid_fwwk_od",
                "lltable::vloz_fwdf", "lltable::je_v_fsdf", "vloz_pro_prazdna", "lltable::pis_popis",
                "pis_rozkladovou_tabulku", "lltable::priprav_sklady", "glob_var::start"],
    "llparse": ["pack", "llparse::load_table"],
}
# The functions whose work is one step for each thing the program reads or
# writes, counted by the calls of a function: a word of the SNT text read
# (cti_slovo_snt; vezmi takes a character of a word across a block's end),
# a final Follow entry written to FwDf, whose count the
# size report prints (vloz_fwdf; setrid_fwwk_od puts them in order first),
# a Follow entry of a nullable nonterminal, whose table entries it enters
# (vloz_pro_prazdna, je_v_fsdf). They are judged by their instructions per
# step, which should stay the same at every size; the steps are shown
# against the grammar beside them.
PER_STEP = {"cti_slovo_snt": "cti_slovo_snt", "vezmi": "vezmi", "lltable::vloz_fwdf": "lltable::vloz_fwdf",
            "lltable::setrid_fwwk_od": "lltable::vloz_fwdf", "lltable::je_v_fsdf": "lltable::je_v_fsdf",
            "vloz_pro_prazdna": "vloz_pro_prazdna"}
# llparse's tables: kind, arguments by size, seed.
TABLES = [("cycles", [[3750], [7500], [15000], [30000]], 3),
          ("table", [[8192], [16384], [32768], [62258]], 1),
          ("fill", [[8192] * 3, [16384] * 3, [32768] * 3, [65535, 65534, 65534]], 1),
          ("wide", [[1812, 4500], [3625, 9000], [7250, 18000], [14500, 36000]], 3)]
# The timed runs of each load (section 3), and the target.
LOAD_REPS = 21
LOAD_MS = 5.0


def matches(name, func):
    """A function named `func` (demangled) is the one followed as `name`."""
    return re.search(r"(^|[\s:])" + re.escape(name) + r"\(", func) is not None


def call_counts(path, names):
    """{name: calls} of the followed functions, summed over their callers,
    from callgrind's output file (cfn= names the callee, calls= counts)."""
    ids, calls, callee = {}, {n: 0 for n in names}, None
    with open(path, errors="replace") as f:
        for line in f:
            m = re.match(r"(c?fn)=\((\d+)\)(?: (.*))?", line)
            if m:
                if m.group(3):
                    ids[m.group(2)] = m.group(3).strip()
                callee = ids.get(m.group(2)) if m.group(1) == "cfn" else None
                continue
            m = re.match(r"calls=(\d+)", line)
            if m and callee:
                for n in names:
                    if matches(n, callee):
                        calls[n] += int(m.group(1))
    return calls


def callgrind(cmd, cwd, names):
    """Runs cmd under callgrind: (total instructions, {name: inclusive
    instructions}, standard output, {name: calls})."""
    out = os.path.join(cwd, "callgrind.out")
    p = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + cmd,
                       cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    ann = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                         capture_output=True, text=True, errors="replace").stdout
    calls = call_counts(out, names)
    os.remove(out)
    total = 0
    per = {n: 0 for n in names}
    for line in ann.splitlines():
        m = re.match(r"\s*([\d,]+)\s+(\([^)]*\)\s+)?(.*)", line)
        if not m:
            continue
        ir = int(m.group(1).replace(",", ""))
        rest = m.group(3)
        if "PROGRAM TOTALS" in rest:
            total = ir
            continue
        func = rest.split(":", 1)[1] if ":" in rest.split("(")[0] else rest
        for n in names:
            if matches(n, func):
                per[n] = max(per[n], ir)
    return total, per, p.stdout.decode("latin-1"), calls


def table_entries(report, store="Tab "):
    """A count of lltable's size report: the table's entries, or those of another of its stores."""
    m = re.search(r"\|" + re.escape(store) + r"\| =\s*(\d+)", report)
    return int(m.group(1)) if m else 0


def cells(values):
    return "  ".join("%9s" % ("%.2fM" % (v / 1e6)) for v in values)


def prepare(folder, text, bindir, to_sym=True, syn=False):
    """Writes the grammar (general notation when `syn`, expanded by
    rulexpand) and makes g.sym from it."""
    os.makedirs(folder, exist_ok=True)
    grammar_gen.write(os.path.join(folder, "g.syn" if syn else "g.snt"), text)
    steps = (["rulexpand"] if syn else []) + (["gramcheck"] if to_sym else [])
    for prog in steps:
        run_program(bindir, [prog, "-q", "g.syn" if syn else "g.snt"], folder)


def series(store, bindir, work, family):
    kind, argument, seed = family
    print("1. %s store, %s: instructions against the grammar (target: exponent at most 1.1)" % (store, kind))
    rows = {"gramcheck": [], "lltable": []}
    sizes = {"gramcheck": [], "lltable": []}
    follow = []
    for rules in SERIES[store]:
        folder = os.path.join(work, "%s-%s-%d" % (store, kind, rules))
        prepare(folder, grammar_gen.generate(kind, [argument(rules)], seed), bindir)
        t, per, rep, calls = callgrind([os.path.join(bindir, "gramcheck"), "-q", "g.snt"], folder,
                                       FUNCTIONS["gramcheck"])
        r = int(re.search(r"pocet pravidel\s+(\d+)", rep).group(1))
        rows["gramcheck"].append((t, per, calls))
        sizes["gramcheck"].append(r)
        t, per, rep, calls = callgrind([os.path.join(bindir, "lltable"), "-q", "g.sym"], folder, FUNCTIONS["lltable"])
        rows["lltable"].append((t, per, calls))
        sizes["lltable"].append(r + table_entries(rep))
        follow.append(table_entries(rep, "FwDf"))
    ok = True
    for prog, label in (("gramcheck", "rules"), ("lltable", "rules + entries")):
        xs = sizes[prog]
        print("   %-34s %s" % (prog + " (" + label + ")", "  ".join("%9d" % x for x in xs)))
        if prog == "lltable":
            print("   %-34s %s   exponent %5.2f" % ("(final Follow entries, |FwDf|)", "  ".join("%9d" % f for f in follow),
                                                   slope(xs, [max(f, 1) for f in follow])))
        for name in ["total"] + FUNCTIONS[prog]:
            ys = [t if name == "total" else per[name] for t, per, _ in rows[prog]]
            if not any(ys):
                print("   %-34s (not out of line in this build)" % name)
                continue
            e = slope(xs, ys)
            # A function of a fixed cost at every size (the store's start) has no growth to meet.
            judged = name not in ("lltable::priprav_sklady", "glob_var::start")
            line = "   %-34s %s   exponent %5.2f" % (name, cells(ys), e)
            step = PER_STEP.get(name)
            ns = [calls[step] for _, _, calls in rows[prog]] if step else []
            if not all(ys):
                # A slow path that some sizes never take: shown, not judged.
                print(line + "   (not called at every size)")
                continue
            if ns and all(ns):
                # The cost of a step at every size, and the growth of the steps.
                per_step = slope(ns, ys)
                line += "\n   %-34s %s   against them %5.2f" % (
                    "  per call of " + step.split("::")[-1], "  ".join("%9.1f" % (y / n) for y, n in zip(ys, ns)),
                    per_step)
                line += "\n   %-34s %s   exponent %5.2f" % ("  those calls", "  ".join("%9d" % n for n in ns),
                                                          slope(xs, ns))
                e = min(e, per_step)
            ok &= e <= 1.1 or not judged
            print(line)
    return ok


def fixed_cost(bins, work):
    print("2. The fixed cost: a grammar of one rule, large store against default (target: at most 2)")
    ok = True
    got = {}
    for store, bindir in bins.items():
        folder = os.path.join(work, "one-" + store)
        prepare(folder, "s =>\r\n   'a' #\r\n", bindir)
        for prog, arg in (("gramcheck", "g.snt"), ("lltable", "g.sym")):
            got[(store, prog)] = callgrind([os.path.join(bindir, prog), "-q", arg], folder, [])[0]
    for prog in ("gramcheck", "lltable"):
        d = got[("default", prog)]
        line = "   %-9s default %7.2f M" % (prog, d / 1e6)
        if ("large", prog) in got:
            l = got[("large", prog)]
            ok &= l <= 2 * d
            line += "   large %7.2f M   ratio %5.2f" % (l / 1e6, l / d)
        print(line)
    return ok


def llparse_part(bindir, work):
    print("3. llparse loading a table (target: exponent at most 1.1, at most %g ms)" % LOAD_MS)
    ok = True

    def load_cmd(folder):
        return [os.path.join(bindir, "llparse"), "-q", "--token-input", os.path.join(folder, "g.ll1"),
                os.path.join(folder, "none.tok")]

    def make(folder, text, syn):
        prepare(folder, text, bindir, syn=syn)
        rep = run_program(bindir, ["lltable", "-q", "g.sym"], folder).stdout.decode("latin-1")
        # The first token names no terminal: the reader stops there, the parser never starts.
        with open(os.path.join(folder, "none.tok"), "w") as f:
            f.write("zz_no_terminal\n")
        return table_entries(rep)

    one = os.path.join(work, "table-one")
    make(one, "s =>\r\n   'a' #\r\n", False)
    largest = []
    for kind, sizes, seed in TABLES:
        xs, rows, rss = [], [], []
        for args in sizes:
            folder = os.path.join(work, "table-%s-%d" % (kind, args[0]))
            xs.append(make(folder, grammar_gen.generate(kind, args, seed, syn=kind == "wide"), kind == "wide"))
            cmd = load_cmd(folder)
            t, per, _, _ = callgrind(cmd, folder, FUNCTIONS["llparse"])
            rows.append((t, per))
            if os.path.exists("/usr/bin/time"):
                p = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, cwd=folder, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
                rss.append(int(p.stderr.decode().split()[-1]))
        largest.append((kind, xs[-1], folder))
        print("   %-34s %s" % ("%s (table entries)" % kind, "  ".join("%9d" % x for x in xs)))
        for name in ["total"] + FUNCTIONS["llparse"]:
            ys = [t if name == "total" else per[name] for t, per in rows]
            if not any(ys):
                print("   %-34s (not out of line in this build)" % name)
                continue
            e = slope(xs, ys)
            ok &= e <= 1.1
            print("   %-34s %s   exponent %5.2f" % (name, cells(ys), e))
        if rss:
            print("   %-34s %s" % ("max RSS", "  ".join("%7d KB" % r for r in rss)))
    print("   processor time of the load of the largest table of each family, %d paired runs, against one rule:"
          % LOAD_REPS)
    for kind, entries, folder in largest:
        t, t1, _ = paired([load_cmd(folder)], [load_cmd(one)], folder, LOAD_REPS)
        ok &= t * 1e3 <= LOAD_MS
        print("   %-9s %6d entries %7.2f ms   one rule %5.2f ms   (clock %.2f / %.2f ms)"
              % (kind, entries, t * 1e3, t1 * 1e3, paired.wall[0] * 1e3, paired.wall[1] * 1e3))
    return ok


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="a build of the default store")
    ap.add_argument("--large-bin", help="a build of the large store")
    ap.add_argument("--llparse", action="store_true", help="also llparse's table load (large store)")
    ap.add_argument("--llparse-only", action="store_true", help="llparse's table load alone")
    ap.add_argument("--work", help="folder for the grammars (default: a scratch folder)")
    a = ap.parse_args()
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is needed")
    bins = {"default": os.path.abspath(a.bin)}
    if a.large_bin:
        bins["large"] = os.path.abspath(a.large_bin)

    def parts(work):
        if a.llparse_only:
            return [llparse_part(bins.get("large", bins["default"]), work)]
        results = [series(store, bindir, work, family) for store, bindir in bins.items() for family in FAMILIES]
        results.append(fixed_cost(bins, work))
        if a.llparse:
            results.append(llparse_part(bins.get("large", bins["default"]), work))
        return results

    measure_in(a.work, "growth-bench-", parts)


if __name__ == "__main__":
    main()
