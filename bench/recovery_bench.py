#!/usr/bin/env python3
"""Measures how well llparse finds the syntax errors of a file: puts errors
of the usual kinds into valid programs of the bundled Pascal grammar and
counts what llparse reports, with its repairs and with plain panic mode.

The programs are examples/*.pas and programs of bench/pascal_gen.py (a few
kilobytes each, one seed a file). Into each go one to five errors, at least
a few lines apart, each of one kind, chosen in turn:
  delete    a token left out (its text blanked, so that its neighbours
            stay apart)
  insert    a terminal of the grammar put in before a token
  replace   a token replaced by another terminal of the grammar
  misspell  a keyword with a letter changed, left out or doubled (an
            identifier then)
  end       an `end` left out
Each error alone must make the program faulty (llparse --max-errors=1
refuses it); a choice that leaves it valid is drawn again.

llparse runs on each file with --max-errors=0 (every error reported), with
its repairs and with the developer's option --recovery=panic: plain panic
mode (on an error, tokens are skipped up to one that a symbol on the stack
has a cell for or that the Follow set of one holds, the symbols above it
taken off), which reports nothing before 4 tokens have matched after a
repair, as the repairs do, but has not their rule for a burst of errors.
Two measures are counted. Literal: an injected error is found when a
report stands on its line or on the line of the token after it; a report
that stands at no injected error is spurious. Detectable: a report at the
error's detection point finds it too (and is then not spurious). The
detection point is where the file with that one error alone is reported
by --max-errors=1: the first token at which the text is no longer a prefix
of any program. A parser that reads left to right can see an error no
earlier, and an `end` left out is mostly seen only where the routine or
the program ends. That llparse reports there is checked on --check of the
errors alone, spread over the kinds, by an Earley recogniser over the
grammar's rules (bench/viable_prefix.py), which knows nothing of the LL(1)
table. The goal: at least 90 % found, at most 0.2 spurious reports per
injected error, and fewer spurious reports than panic mode.

Then the time: programs of statements with a terminal of the grammar put
into about every second one (none that ends the program's block, so that
the parse stays inside it), of an eighth, a quarter and a half of --mb
megabytes, each parsed with every error reported and with the default
limit; the time must grow as the file does, and the memory stay flat.

usage: recovery_bench.py --bin BUILD_DIR [--files 400] [--seed 1] [--mb 0.5] [--check 100] [--work DIR]
                         [--show N]
"""
import argparse
import glob
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

import viable_prefix

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
KINDS = ("delete", "insert", "replace", "misspell", "end")
# A text for each lexical class of the grammar.
CLASS_TEXT = {"ident": "x", "unsigned_int": "1", "unsigned_real": "1.5", "string": "'s'"}
# GNU time measures the program's own peak: a child forked by this script
# would carry the interpreter's size into its peak.
GNU_TIME = os.path.exists("/usr/bin/time")
REPORT = re.compile(r"^[^:]*:(\d+):(\d+): (chyba \w+: .*)$")
# Where a report finds an injected error (kind, line, next token's line,
# detection point's line): the literal count, and one that takes
# the place where the error is first detectable too.
MEASURES = {"literal": lambda e: (e[1], e[2]), "detectable": lambda e: (e[1], e[2], e[3])}


def percent(part, whole):
    return f"{100 * part / max(1, whole):.1f} %"


def run(bindir, work, *args):
    return subprocess.run([os.path.join(bindir, args[0])] + list(args[1:]), cwd=work, capture_output=True,
                          stdin=subprocess.DEVNULL, env=dict(os.environ, LC_ALL="C"))


def tokens_of(bindir, work, name):
    """The tokens of a file as llparse's lexer reads them: (terminal, text, line, column)."""
    p = run(bindir, work, "llparse", "--tokens", "PASCAL", name)
    if p.returncode != 0:
        raise SystemExit(f"{name}: llparse --tokens failed: {p.stderr.decode(errors='replace')}")
    out = []
    for line in p.stdout.decode("latin-1").splitlines():
        terminal, text, row, column = line.split("\t")
        out.append((terminal, text, int(row), int(column)))
    return out


def terminals_of(syn):
    """The terminals of the grammar, as the words quoted in its SYN file."""
    with open(syn, encoding="latin-1") as f:
        words = sorted(set(re.findall(r"'([^']+)'", f.read())))
    return words


def text_of(terminal):
    return CLASS_TEXT.get(terminal, terminal)


def misspelt(word, rng, keywords):
    """The keyword with a letter changed, left out or doubled, that is no keyword."""
    for _ in range(50):
        i = rng.randrange(len(word))
        how = rng.randrange(3)
        if how == 0:
            new = word[:i] + rng.choice("abcdefghijklmnopqrstuvwxyz") + word[i + 1:]
        elif how == 1 and len(word) > 2:
            new = word[:i] + word[i + 1:]
        else:
            new = word[:i] + word[i] + word[i:]
        if new.lower() not in keywords and new != word and new[0].isalpha():
            return new
    return word + "x"


class Program:
    """A valid program's lines and tokens, and the errors put into it."""

    def __init__(self, name, text, tokens):
        self.name = name
        self.lines = text.split("\n")
        self.tokens = tokens  # the end of the input last

    def apply(self, edits):
        """The text with the edits made: (line, column, old length, new text), any order."""
        lines = list(self.lines)
        for row, column, length, new in sorted(edits, key=lambda e: (e[0], e[1]), reverse=True):
            t = lines[row - 1]
            lines[row - 1] = t[:column - 1] + new + t[column - 1 + length:]
        return "\n".join(lines)


def edit_for(kind, program, i, rng, terminals, keywords):
    """The edit of error `kind` at token i, or None when the token does not suit it."""
    terminal, text, row, column = program.tokens[i]
    bare = terminal.strip("'")
    if kind == "delete":
        return (row, column, len(text), " " * len(text))
    if kind == "insert":
        return (row, column, 0, text_of(rng.choice(terminals)) + " ")
    if kind == "replace":
        other = rng.choice([w for w in terminals if w != bare])
        return (row, column, len(text), " " + text_of(other) + " ")
    if kind == "misspell":
        if bare not in keywords:
            return None
        return (row, column, len(text), misspelt(text, rng, keywords))
    if bare != "end":
        return None
    return (row, column, len(text), " " * len(text))


def check_prefixes(bindir, work, probes, most):
    """Checks on up to `most` of the errors alone, spread over the kinds,
    that llparse reports at the first token where the text is no longer a
    prefix of any program of the grammar, as an Earley recogniser over
    PASCAL.SNT finds it (at the end of the input: a prefix that is no
    program)."""
    grammar = viable_prefix.Grammar(os.path.join(work, "PASCAL.SNT"))
    sample = []
    for kind in KINDS:
        of_kind = [p for p in probes if p[0] == kind]
        n = min(len(of_kind), -(-most // len(KINDS)))
        sample += [of_kind[i * len(of_kind) // n] for i in range(n)]
    start = time.perf_counter()
    wrong = 0
    for kind, text, (line, column) in sample:
        with open(os.path.join(work, "probe.pas"), "w", encoding="latin-1", newline="") as f:
            f.write(text)
        tokens = tokens_of(bindir, work, "probe.pas")
        at = next((i for i, t in enumerate(tokens) if (t[2], t[3]) == (line, column)), len(tokens))
        dead, whole = grammar.dead_at([t[0] for t in tokens])
        if (dead, whole) != (at, False):
            wrong += 1
            where = f"token {dead} of {len(tokens)}" + (" (a program)" if whole else "")
            print(f"  {kind}: llparse reports at {line}:{column} (token {at}), the text is dead at {where}")
    print(f"correct prefix: of {len(sample)} errors alone, {len(sample) - wrong} reported at the first token "
          f"where the text is no prefix of a program (Earley over PASCAL.SNT, {time.perf_counter() - start:.1f} s)")


def dense_errors(bindir, work, terminals, rng, mb):
    """Times llparse on files with an error in about every second statement."""
    closers = {".", "end", "begin", "until", "record", "case", "repeat"}
    words = [w for w in terminals if w not in closers]
    print("dense errors (processor time and max RSS of one run each):")
    for share in (0.25, 0.5, 1):
        size = int(mb * share * 1024 * 1024)
        lines, written = ["program p; begin"], 0
        while written < size:
            toks = f"x := (y + {rng.randrange(100)}) * z ;".split()
            if rng.random() < 0.5:
                toks.insert(rng.randrange(len(toks)), text_of(rng.choice(words)))
            line = " ".join(toks)
            lines.append(line)
            written += len(line) + 1
        lines.append("x := 1 end.")
        name = f"dense{share}.pas"
        with open(os.path.join(work, name), "w") as f:
            f.write("\n".join(lines))
        row = [f"{size / 1048576:6.3f} MB"]
        for extra in (["--max-errors=0"], []):
            seconds, rss, reports = timed_run(bindir, work, extra + ["PASCAL", name])
            row.append(f"{' '.join(extra) or 'default':>15}: {seconds:6.3f} s {rss:6d} KB, {reports:5d} reports")
        print("   " + "   ".join(row))


def timed_run(bindir, work, args):
    """One run of llparse: processor seconds, max RSS in KB and the lines it reported."""
    rss_file = os.path.join(work, "rss")
    cmd = [os.path.join(bindir, "llparse")] + args
    if GNU_TIME:
        cmd = ["/usr/bin/time", "-q", "-f", "%M", "-o", rss_file] + cmd
    p = subprocess.Popen(cmd, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    err = p.stderr.read()
    _, _, usage = os.wait4(p.pid, 0)
    rss = 0
    if GNU_TIME:
        with open(rss_file) as f:
            text = f.read().split()
        rss = int(text[-1]) if text else 0
    return usage.ru_utime + usage.ru_stime, rss, err.count(b"\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="folder of the built programs")
    ap.add_argument("--files", type=int, default=400, help="files to put errors into (default 400)")
    ap.add_argument("--seed", type=int, default=1, help="seed of the choices (default 1)")
    ap.add_argument("--mb", type=float, default=0.5, help="size of the largest file of dense errors (default 0.5)")
    ap.add_argument("--check", type=int, default=100,
                    help="errors alone whose report place is checked against the grammar (default 100)")
    ap.add_argument("--work", help="keep the files in this folder")
    ap.add_argument("--show", type=int, default=0,
                    help="print the reports of the first N files, a spurious one marked *, one that finds an error"
                         " only at its detection point d")
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    rng = random.Random(args.seed)
    work = os.path.abspath(args.work) if args.work else tempfile.mkdtemp(prefix="recovery-")
    os.makedirs(work, exist_ok=True)
    try:
        shutil.copy(os.path.join(ROOT, "examples", "PASCAL.SYN"), work)
        for prog in ("rulexpand", "gramcheck", "lltable"):
            p = run(bindir, work, prog, "-q", "PASCAL")
            if p.returncode != 0:
                raise SystemExit(f"{prog} failed with exit code {p.returncode}")
        terminals = terminals_of(os.path.join(work, "PASCAL.SYN"))
        keywords = {w for w in terminals if w.isalpha() and w not in CLASS_TEXT}

        # The valid programs.
        sources = sorted(glob.glob(os.path.join(ROOT, "examples", "*.pas")))
        names = []
        for path in sources:
            shutil.copy(path, work)
            names.append(os.path.basename(path))
        for n in range(max(0, args.files - len(names))):
            name = f"gen{n:04d}.pas"
            kb = rng.uniform(3, 12)
            subprocess.run([sys.executable, os.path.join(HERE, "pascal_gen.py"), os.path.join(work, name),
                            "--mb", str(kb / 1024), "--seed", str(n + 1)], check=True)
            names.append(name)
        programs = []
        for name in names:
            with open(os.path.join(work, name), encoding="latin-1", newline="") as f:
                text = f.read()
            programs.append(Program(name, text, tokens_of(bindir, work, name)))

        # The errors: each program gets one to five, kinds in turn, a few lines apart.
        injected = {}  # file -> [(kind, line, next token's line, line of its detection point)]
        probes = []  # each error alone: (kind, text, (line, column) of its report)
        kind_turn = 0
        for program in programs:
            want = rng.randint(1, 5)
            errors, edits, taken = [], [], []
            tries = 0
            while len(errors) < want and tries < 40 * want:
                tries += 1
                kind = KINDS[kind_turn % len(KINDS)]
                i = rng.randrange(len(program.tokens) - 1)
                row = program.tokens[i][2]
                after = program.tokens[i + 1][2] if kind != "insert" else row
                if any(abs(row - r) < 4 or abs(after - a) < 4 or abs(row - a) < 4 or abs(after - r) < 4
                       for r, a in taken):
                    continue
                edit = edit_for(kind, program, i, rng, terminals, keywords)
                if edit is None:
                    continue
                # Alone, the error must make the program faulty.
                probe = os.path.join(work, "probe.pas")
                with open(probe, "w", encoding="latin-1", newline="") as f:
                    f.write(program.apply([edit]))
                p = run(bindir, work, "llparse", "--max-errors=1", "PASCAL", "probe.pas")
                first = [REPORT.match(line) for line in p.stderr.decode("latin-1").splitlines()]
                first = [m for m in first if m]
                if p.returncode != 1 or not first:
                    continue
                # Where the error is first detectable: the report of the file with it alone.
                detected = (int(first[0].group(1)), int(first[0].group(2)))
                probes.append((kind, program.apply([edit]), detected))
                errors.append((kind, row, after, detected[0]))
                edits.append(edit)
                taken.append((row, after))
                kind_turn += 1
            name = "bad-" + program.name
            with open(os.path.join(work, name), "w", encoding="latin-1", newline="") as f:
                f.write(program.apply(edits))
            injected[name] = errors

        total = {k: 0 for k in KINDS}
        at_place = {k: 0 for k in KINDS}
        for errors in injected.values():
            for kind, row, after, detected in errors:
                total[kind] += 1
                at_place[kind] += detected in (row, after)
        count = sum(total.values())
        print(f"{len(injected)} files, {count} errors put in: " +
              ", ".join(f"{total[k]} {k}" for k in KINDS))
        print("detection point (the report on the error alone) at its line or the next token's: " +
              ", ".join(f"{k} {percent(at_place[k], total[k])}" for k in KINDS))
        if args.check:
            check_prefixes(bindir, work, probes, args.check)

        # The reports, with repairs and in panic mode, under both measures.
        results = {}
        for mode, extra in (("repairs", []), ("panic mode", ["--recovery=panic"])):
            found = {m: {k: 0 for k in KINDS} for m in MEASURES}
            spurious = {m: 0 for m in MEASURES}
            reports = 0
            start = time.perf_counter()
            for shown, (name, errors) in enumerate(sorted(injected.items())):
                p = run(bindir, work, "llparse", "--max-errors=0", *extra, "PASCAL", name)
                lines = [line for line in p.stderr.decode("latin-1").splitlines() if REPORT.match(line)]
                reports += len(lines)
                marks = []
                for m, places in MEASURES.items():
                    hit = [False] * len(errors)
                    for n, line in enumerate(lines):
                        row = int(REPORT.match(line).group(1))
                        matches = [j for j, e in enumerate(errors) if row in places(e)]
                        spurious[m] += not matches
                        if m == "literal":
                            marks.append(" " if matches else "*")
                        elif not matches:
                            marks[n] = "*"
                        elif marks[n] == "*":
                            marks[n] = "d"
                        for j in matches:
                            hit[j] = True
                    for j, e in enumerate(errors):
                        found[m][e[0]] += hit[j]
                if shown < args.show:
                    print(f"{mode}: {name}: put in (kind, line, next token's line, detection point's line) {errors}")
                    for mark, line in zip(marks, lines):
                        print(f"  {mark} {line}")
            results[mode] = (found, spurious, reports, time.perf_counter() - start)

        modes = list(results)
        print("found: literal, a report at its line or the next token's; detectable, also at its detection point")
        print(f"{'':<28}" + "".join(f"{m:>28}" for m in MEASURES))
        print(f"{'':<28}" + "".join(f"{'':>4}" + "".join(f"{mode:>12}" for mode in modes) for m in MEASURES))
        for k in KINDS + ("all", "all but end"):
            kinds = KINDS if k == "all" else [x for x in KINDS if x != "end"] if k == "all but end" else [k]
            put = sum(total[x] for x in kinds)
            row = f"  {k:<26}"
            for m in MEASURES:
                row += f"{'':>4}" + "".join(f"{percent(sum(results[mode][0][m][x] for x in kinds), put):>12}"
                                             for mode in modes)
            print(row)
        row = f"{'spurious per error put in':<28}"
        for m in MEASURES:
            row += f"{'':>4}" + "".join(f"{results[mode][1][m] / count:>12.3f}" for mode in modes)
        print(row)
        print(f"{'reports, seconds':<28}" + ", ".join(f"{mode} {results[mode][2]} in {results[mode][3]:.1f} s"
                                                      for mode in modes))
        for m in MEASURES:
            found, spurious, _, _ = results["repairs"]
            recall = sum(found[m].values()) / count
            rate = spurious[m] / count
            fewer = spurious[m] < results["panic mode"][1][m]
            print(f"goal, {m}: found at least 90 % ({'met' if recall >= 0.9 else 'not met'}), at most 0.2 "
                  f"spurious per error ({'met' if rate <= 0.2 else 'not met'}), fewer spurious than panic mode "
                  f"({'met' if fewer else 'not met'})")
        dense_errors(bindir, work, terminals, rng, args.mb)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
