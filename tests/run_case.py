#!/usr/bin/env python3
"""Runs one whole-program case folder and compares what it left behind.

A case folder holds its input files, `cmd` (one command per line: a program
of the build folder and its arguments; a token `>FILE` sends that command's
standard output to FILE, a token `>|` to a pipe whose reader has already
gone, a token `<FILE` gives it FILE as standard input,
which is empty otherwise, and a token `%fsize=N` lets it write files of at
most N bytes, as a nearly full disk would) and `expected/`: `stdout` (all
commands' standard output, the work folder written as $DIR), `exit` (one
code per command, -N for a command that died of signal N),
optionally `stderr`, and every file the work folder must hold afterwards
besides the unchanged inputs, the work folder written as $DIR in them too.
No other file may appear.

A case holds for every store the build may have (the build folder's file
`store` names it: default or large) unless it says otherwise: a file
`stores` lists the stores it is written for (the case is skipped, exit code
77, in a build of another), and a folder `expected-large/`, when present,
takes the place of `expected/` in a build with the large store.

With --lookahead-one every llparse command of the case runs with
`--lookahead=1` (the conflict policy alone, as before the parser looked
ahead), and a folder `expected-lookahead1/`, when present, takes the place
of `expected/`: it holds what llparse writes with the policy alone (its
decisions as before it looked ahead; its errors repaired as today), where
looking ahead changes it.

A file `shared` lists files of the repository (paths from its root, one a
line, e.g. examples/PASCAL.SYN) that are copied into the work folder as
inputs beside the case's own, so a case runs on the bundled files as they
are instead of copies that could drift from them.
"""
import argparse
import difflib
import os
import re
import resource
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from testlib import ROOT, SKIPPED, run as run_command, snapshot, store_of  # noqa: E402

CONTROL = {"stdout", "exit", "stderr"}


def show(data):
    return data.decode("latin-1").splitlines(keepends=True)


def diff(name, want, got):
    lines = difflib.unified_diff(show(want), show(got), "expected/" + name, "actual/" + name)
    return "".join(lines) or "(differs in bytes only)\n"


def run(bindir, case, update, store, lookahead_one=False):
    stores_file = os.path.join(case, "stores")
    if os.path.exists(stores_file):
        with open(stores_file) as f:
            if store not in f.read().split():
                print(f"skip {case} (not written for the {store} store)")
                return SKIPPED
    with open(os.path.join(case, "cmd")) as f:
        commands = [line for line in f.read().splitlines() if line.strip()]
    expected_dir = os.path.join(case, "expected")
    if os.path.isdir(os.path.join(case, "expected-" + store)):
        expected_dir = os.path.join(case, "expected-" + store)
    if lookahead_one:
        commands = [re.sub(r"^(\s*llparse)(\s|$)", r"\1 --lookahead=1\2", line) for line in commands]
        if os.path.isdir(os.path.join(case, "expected-lookahead1")):
            expected_dir = os.path.join(case, "expected-lookahead1")
    work = tempfile.mkdtemp(prefix="case-")
    try:
        shared = os.path.join(case, "shared")
        if os.path.exists(shared):
            with open(shared) as f:
                for rel in f.read().split():
                    shutil.copy2(os.path.join(ROOT, rel), os.path.join(work, os.path.basename(rel)))
        for entry in os.listdir(case):
            if entry in ("cmd", "stores", "shared") or entry.startswith("expected"):
                continue
            src, dst = os.path.join(case, entry), os.path.join(work, entry)
            if os.path.isdir(src) and not os.path.islink(src):
                shutil.copytree(src, dst, symlinks=True)
            else:
                shutil.copy2(src, dst, follow_symlinks=False)
        before = snapshot(work)
        out, err, codes = b"", b"", []
        env = dict(os.environ, LC_ALL="C")
        for line in commands:
            args = shlex.split(line)
            closed = ">|" in args
            args = [a for a in args if a != ">|"]
            redirect = [a for a in args if a.startswith(">")]
            fsize = [int(a[len("%fsize="):]) for a in args if a.startswith("%fsize=")]
            source = [a for a in args if a.startswith("<")]
            args = [a for a in args if not a.startswith((">", "<", "%fsize="))]
            prog = os.path.join(bindir, args[0])
            stdin = open(os.path.join(work, source[0][1:]), "rb") if source else subprocess.DEVNULL

            def limit(fsize=fsize):
                if fsize:
                    resource.setrlimit(resource.RLIMIT_FSIZE, (fsize[0], fsize[0]))

            # Standard output: a pipe whose reader has gone, a file of the work
            # folder, or captured.
            if closed:
                reader, sink = os.pipe()
                os.close(reader)
            elif redirect:
                sink = os.open(os.path.join(work, redirect[0][1:]), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o666)
            else:
                sink = subprocess.PIPE
            try:
                p = run_command([prog] + args[1:], work, stdin=stdin, stdout=sink, env=env,
                                timeout=120, preexec_fn=limit)
            finally:
                if sink != subprocess.PIPE:
                    os.close(sink)
                if source:
                    stdin.close()
            out += p.stdout or b""
            err += p.stderr
            codes.append(p.returncode)
        real = os.path.realpath(work).encode()

        def relative(data):
            return data.replace(real, b"$DIR").replace(work.encode(), b"$DIR")

        after = snapshot(work)
        actual = {"stdout": relative(out), "exit": "".join(f"{c}\n" for c in codes).encode(),
                  "stderr": relative(err)}
        for rel, data in after.items():
            if before.get(rel) != data:
                actual[rel] = relative(data)

        if update:
            # A store other than the default gets results of its own, and so does --lookahead=1.
            if store != "default":
                expected_dir = os.path.join(case, "expected-" + store)
            if lookahead_one:
                expected_dir = os.path.join(case, "expected-lookahead1")
            shutil.rmtree(expected_dir, ignore_errors=True)
            for rel, data in actual.items():
                if rel == "stderr" and not data:
                    continue
                path = os.path.join(expected_dir, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(data)
            print(f"updated {case}")
            return 0

        expected = snapshot(expected_dir)
        expected.setdefault("stderr", b"")
        failures = []
        for rel in sorted(set(expected) | set(actual)):
            want, got = expected.get(rel), actual.get(rel)
            if want == got:
                continue
            if want is None:
                failures.append(f"unexpected file or change: {rel}\n")
            elif got is None:
                failures.append(f"missing or unchanged file: {rel}\n")
            else:
                failures.append(diff(rel, want, got))
        for rel in before:
            if rel not in after:
                failures.append(f"input file removed: {rel}\n")
        if failures:
            sys.stdout.write(f"FAIL {case}\n" + "".join(failures))
            return 1
        print(f"ok {case}")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--bin", required=True, help="folder of the built programs")
    ap.add_argument("--update", action="store_true",
                    help="write the actual results as expected (as expected-STORE/ in a build of "
                         "another store than the default, as expected-lookahead1/ with --lookahead-one)")
    ap.add_argument("--store", help="the store the programs have (default: as the file `store` "
                                     "in the folder of the programs says, else default)")
    ap.add_argument("--lookahead-one", action="store_true",
                    help="run llparse with --lookahead=1, against expected-lookahead1/ where the case has it")
    ap.add_argument("cases", nargs="+")
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    store = args.store or store_of(bindir)
    results = [run(bindir, os.path.abspath(c), args.update, store, args.lookahead_one) for c in args.cases]
    failed = [r for r in results if r not in (0, SKIPPED)]
    sys.exit(max(failed) if failed else SKIPPED if all(r == SKIPPED for r in results) else 0)


if __name__ == "__main__":
    main()
