#!/usr/bin/env python3
"""Times the toolchain in one run, with paired repetitions and medians, and
prints every figure as a ratio measured in the same run (absolute times on
a shared machine drift):

1. the whole chain (rulexpand, gramcheck, lltable one after another, each
   a process of its own, their files replacing those of an earlier run)
   against three starts of /bin/true, on the bundled Pascal grammar and on
   grammars that fill the default store: its words, rules and right-side
   symbols, 95 % of its parse table, and the whole table (target: at most
   1.5);
2. gramcheck and lltable alone on generated grammars (with Follow cycles)
   of about 100, 200, 400 and 800 rules, and with the large store of about
   1,600, 3,200, 6,400 and 12,800 rules: the exponent of a log-log fit of
   the median times (target: at most 1.2), also of the times above the
   start of /bin/true;
3. gramcheck and lltable alone on the grammar that fills the large store
   against the one that fills the default store (target: at most 25);
4. with --rulexpand: rulexpand on a generated SYN file of 50 MB, brackets
   nested five deep, against `wc -w` on it (target: at least 1/8 of its
   throughput), and rulexpand's maximum resident size at 12, 25 and 50 MB.

Times are processor time (user and system) of the finished programs, as
the system accounts them, medians of paired runs; the chain's figures also
show the clock's medians. Public tools only: python3, and /usr/bin/time
for the resident size.

usage: chain_bench.py --bin BUILD [--large-bin LARGE_BUILD] [--reps N] [--fill-reps N]
                      [--rulexpand]
"""
import argparse
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests"))
import grammar_gen  # noqa: E402
from testlib import run_program  # noqa: E402

TRUE = "/bin/true"
SERIES = {"default": (100, 200, 400, 800), "large": (1600, 3200, 6400, 12800)}
FILL = {"default": (700, 999, 1999), "large": (65535, 65534, 65534)}
TABLE95 = {"default": 5700, "large": 62258}
TABLE_FULL = 6000  # the default store's table, every entry


def run_all(cmds, cwd):
    """Runs the commands one after another, standard streams on /dev/null;
    the seconds of processor time (user and system, the system's own
    accounting of each finished child) they took together. posix_spawn
    costs the least of Python's ways to start a process. Processor time,
    unlike the time on the clock, does not grow when other work shares the
    machine; `wall` below gives the clock's figures as well."""
    null = os.open(os.devnull, os.O_RDWR)
    actions = [(os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, null, 1),
               (os.POSIX_SPAWN_DUP2, null, 2)]
    here = os.getcwd()
    os.chdir(cwd)
    try:
        cpu = 0.0
        t = time.perf_counter()
        for c in cmds:
            pid = os.posix_spawn(c[0], c, os.environ, file_actions=actions)
            _, _, usage = os.wait4(pid, 0)
            cpu += usage.ru_utime + usage.ru_stime
        run_all.wall = time.perf_counter() - t
        return cpu
    finally:
        os.chdir(here)
        os.close(null)


def paired(a, b, cwd, reps):
    """Runs the command lists a and b in pairs, in alternating order; the
    median processor times of a and b and the median of the ratios a/b
    (paired, so that a drift in the machine's speed cancels out); the clock's
    medians go to paired.wall."""
    ta, tb, wa, wb, ratios = [], [], [], [], []
    run_all(a, cwd)
    run_all(b, cwd)
    for i in range(reps):
        if i % 2:
            y, vy = run_all(b, cwd), run_all.wall
            x, vx = run_all(a, cwd), run_all.wall
        else:
            x, vx = run_all(a, cwd), run_all.wall
            y, vy = run_all(b, cwd), run_all.wall
        ta.append(x)
        tb.append(y)
        wa.append(vx)
        wb.append(vy)
        ratios.append(x / max(y, 1e-6))
    paired.wall = (statistics.median(wa), statistics.median(wb))
    return statistics.median(ta), statistics.median(tb), statistics.median(ratios)


def slope(xs, ys):
    """Least-squares slope of log y against log x."""
    lx = [math.log(x) for x in xs]
    ly = [math.log(max(y, 1e-9)) for y in ys]
    mx, my = sum(lx) / len(lx), sum(ly) / len(ly)
    return sum((a - mx) * (b - my) for a, b in zip(lx, ly)) / sum((a - mx) ** 2 for a in lx)


def measure_in(work, prefix, parts):
    """Runs parts(folder) in `work` (or in a scratch folder, removed after)
    and prints whether every target it reports was met."""
    folder = work or tempfile.mkdtemp(prefix=prefix)
    results = []
    try:
        results = parts(folder)
    finally:
        if not work:
            shutil.rmtree(folder, ignore_errors=True)
    print("all targets met" if all(results) else "some targets missed")


def program(bindir, name):
    return os.path.join(bindir, name) if os.sep not in name else name


def stats(bindir, folder, name):
    """Words and rules of a prepared grammar, from gramcheck's report."""
    out = run_program(bindir, ["gramcheck", name + ".snt"], folder).stdout.decode("latin-1").splitlines()
    get = lambda label: int(next(l for l in out if l.startswith(label)).split()[-1])  # noqa: E731
    return get("slov"), get("pocet pravidel")


def prepare(bindir, folder, syn_text):
    """Writes g.syn and makes g.snt and g.sym from it with the build's programs."""
    os.makedirs(folder, exist_ok=True)
    grammar_gen.write(os.path.join(folder, "g.syn"), syn_text)
    for p in ("rulexpand", "gramcheck"):
        run_program(bindir, [p, "g.syn"], folder)


def series_grammar(bindir, work, rules):
    """A grammar of about `rules` rules with Follow cycles (grammar_gen's
    `cycles`), as g.snt and g.sym."""
    folder = os.path.join(work, "series%d" % rules)
    os.makedirs(folder, exist_ok=True)
    grammar_gen.write(os.path.join(folder, "g.snt"), grammar_gen.generate("cycles", [round(rules / 0.81)], 7))
    run_program(bindir, ["gramcheck", "g.snt"], folder)
    return folder


def chain_part(bindir, work, reps):
    print("1. The whole chain against three starts of %s (target: at most 1.5)" % TRUE)
    with open(os.path.join(ROOT, "examples", "PASCAL.SYN"), "rb") as f:
        pascal = f.read().decode("latin-1")
    W, R, V = FILL["default"]
    grammars = [
        ("Pascal (examples/PASCAL.SYN)", pascal),
        ("%d words, %d rules, %d symbols" % (W, R, V), grammar_gen.generate("fill", FILL["default"], 1, syn=True)),
        ("%d of 6000 table entries" % TABLE95["default"], grammar_gen.generate("table", [TABLE95["default"]], 1, syn=True)),
        ("all %d table entries" % TABLE_FULL, grammar_gen.generate("table", [TABLE_FULL], 1, syn=True)),
    ]
    chain = [[program(bindir, p), "g.syn"] for p in ("rulexpand", "gramcheck", "lltable")]
    worst = 0
    for i, (label, text) in enumerate(grammars):
        folder = os.path.join(work, "chain%d" % i)
        prepare(bindir, folder, text)
        # A run before the timed ones: every file of the chain is there, and replaced.
        subprocess.run(chain[-1], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        tc, tt, ratio = paired(chain, [[TRUE]] * 3, folder, reps)
        wc, wt = paired.wall
        worst = max(worst, ratio)
        print("   %-34s chain %6.2f ms   3 x true %5.2f ms   ratio %5.2f   (clock: %6.2f / %5.2f ms)"
              % (label, tc * 1e3, tt * 1e3, ratio, wc * 1e3, wt * 1e3))
    return worst <= 1.5


def series_part(bins, work, reps):
    print("2. gramcheck and lltable alone, growth with the grammar (target: exponent at most 1.2)")
    ok = True
    for store, bindir in bins.items():
        sizes, words, times = [], [], {"gramcheck": [], "lltable": []}
        floors = []
        for rules in SERIES[store]:
            folder = series_grammar(bindir, work, rules)
            w, r = stats(bindir, folder, "g")
            sizes.append(r)
            words.append(w)
            for p, arg in (("gramcheck", "g.snt"), ("lltable", "g.sym")):
                t, f, _ = paired([[program(bindir, p), arg]], [[TRUE]], folder, reps)
                times[p].append(t)
                floors.append(f)
        floor = statistics.median(floors)
        for p in ("gramcheck", "lltable"):
            e = slope(sizes, times[p])
            above = [max(t - floor, 1e-6) for t in times[p]]
            e2 = slope(sizes, above)
            ok &= e <= 1.2
            cells = "  ".join("%5d: %6.2f ms" % (r, t * 1e3) for r, t in zip(sizes, times[p]))
            print("   %-9s %-7s store  %s" % (p, store, cells))
            print("   %-23s exponent %.2f (above the start of true, %.2f ms: %.2f)"
                  % ("", e, floor * 1e3, e2))
        print("   (%s store grammars: %s words)" % (store, ", ".join(map(str, words))))
    return ok


def fill_part(bins, work, reps):
    print("3. The grammar that fills the large store against the one that fills the default store"
          " (target: at most 25)")
    t = {}
    for store, bindir in bins.items():
        for kind, text in (("fill", grammar_gen.generate("fill", FILL[store], 1, syn=True)),
                           ("table", grammar_gen.generate("table", [TABLE95[store]], 1, syn=True))):
            folder = os.path.join(work, "%s-%s" % (kind, store))
            prepare(bindir, folder, text)
            for p, arg in (("gramcheck", "g.snt"), ("lltable", "g.sym")):
                t[(store, kind, p)] = paired([[program(bindir, p), arg]], [[TRUE]], folder, reps)[0]
    ok = True
    for kind, label in (("fill", "words, rules and symbols"), ("table", "95 % of the table")):
        for p in ("gramcheck", "lltable"):
            small, large = t[("default", kind, p)], t[("large", kind, p)]
            ratio = large / small
            if kind == "fill":
                ok &= ratio <= 25
            print("   %-9s %-25s default %7.2f ms   large %8.2f ms   ratio %6.2f"
                  % (p, label, small * 1e3, large * 1e3, ratio))
    return ok


def rulexpand_part(bindir, work, reps):
    print("4. rulexpand against wc -w (target: at least 1/8 of its throughput; memory flat)")
    gen = os.path.join(HERE, "rulexpand_gen.py")
    ok = True
    for mb in (12, 25, 50):
        folder = os.path.join(work, "rx%d" % mb)
        os.makedirs(folder, exist_ok=True)
        subprocess.run([sys.executable, gen, os.path.join(folder, "g.syn"), str(mb)], check=True)
        size = os.path.getsize(os.path.join(folder, "g.syn"))
        n = max(3, reps // 4)
        tr, tw, ratio = paired([[program(bindir, "rulexpand"), "g.syn"]], [[shutil.which("wc"), "-w", "g.syn"]], folder, n)
        rss = ""
        if os.path.exists("/usr/bin/time"):
            p = subprocess.run(["/usr/bin/time", "-f", "%M", program(bindir, "rulexpand"), "g.syn"],
                               cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            rss = "   max RSS %6d KB" % int(p.stderr.decode().split()[-1])
        share = 1 / ratio
        if mb == 50:
            ok &= share >= 1 / 8
        print("   %3d MB: rulexpand %7.1f MB/s   wc -w %7.1f MB/s   share %.3f%s"
              % (mb, size / tr / 1e6, size / tw / 1e6, share, rss))
        shutil.rmtree(folder, ignore_errors=True)
    return ok


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="a build of the default store")
    ap.add_argument("--large-bin", help="a build of the large store")
    ap.add_argument("--reps", type=int, default=21)
    ap.add_argument("--fill-reps", type=int, help="repetitions of the third section, the store-filling grammars (default: --reps)")
    ap.add_argument("--rulexpand", action="store_true")
    ap.add_argument("--work", help="folder for the grammars (default: a scratch folder)")
    a = ap.parse_args()
    bins = {"default": os.path.abspath(a.bin)}
    if a.large_bin:
        bins["large"] = os.path.abspath(a.large_bin)

    def parts(work):
        results = [chain_part(bins["default"], work, a.reps), series_part(bins, work, a.reps)]
        if "large" in bins:
            results.append(fill_part(bins, work, a.fill_reps or a.reps))
        if a.rulexpand:
            results.append(rulexpand_part(bins["default"], work, a.reps))
        return results

    measure_in(a.work, "chain-bench-", parts)


if __name__ == "__main__":
    main()
