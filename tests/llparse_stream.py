#!/usr/bin/env python3
"""llparse reports a fault as soon as the bytes that show it have been
read: its standard input is a pipe that stays open after a few bytes, and
the fault's line must come on standard error before anything more is
written, with the built-in lexer (Pascal) and with a lexical description
(examples/json.lex). The test waits for the line (with a generous limit that
only turns a hang into a failure), then closes the pipe and checks the exit
code.

usage: llparse_stream.py --bin BUILD_DIR
"""
import argparse
import os
import select
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (grammar files, table, bytes written, the line expected)
CASES = [
    (["PASCAL.SYN"], "PASCAL", b"program p; begin x := 1 2 ",
     b"-:1:25: chyba syntaxe: neocekavany 'unsigned_int' 2, ocekavano jedno z"),
    (["PASCAL.SYN"], "PASCAL", b"program p; begin x := 1 # ",
     b"-:1:25: chyba lexikalni: nepripustny znak '#'"),
    (["json.syn", "json.lex"], "json", b'{"a": [1 2 ', b"-:1:10: chyba syntaxe: neocekavany 'number' 2, ocekavano jedno z ',', ']'"),
    (["json.syn", "json.lex"], "json", b'{"a": [1, @', b"-:1:11: chyba lexikalni: nepripustny znak '@'"),
    # A token that no byte can continue ends without a look at the next one.
    (["PASCAL.SYN"], "PASCAL", b"program p; begin x := 1)", b"-:1:24: chyba syntaxe: neocekavany ')'"),
    (["json.syn", "json.lex"], "json", b'[1]]', b"-:1:4: chyba syntaxe: neocekavany ']', ocekavano konec vstupu"),
]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True)
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    work = tempfile.mkdtemp(prefix="llparse-stream-")
    failures = []
    try:
        for files, table, text, want in CASES:
            for f in files:
                shutil.copy(os.path.join(ROOT, "examples", f), work)
            name = files[0]
            for prog in ("rulexpand", "gramcheck", "lltable"):
                subprocess.run([os.path.join(bindir, prog), "-q", name], cwd=work, check=True,
                               stdout=subprocess.DEVNULL)
            p = subprocess.Popen([os.path.join(bindir, "llparse"), table], cwd=work, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            p.stdin.write(text)
            p.stdin.flush()
            got = b""
            while not got.endswith(b"\n"):
                ready, _, _ = select.select([p.stderr], [], [], 60)
                if not ready:
                    break
                chunk = os.read(p.stderr.fileno(), 4096)
                if not chunk:
                    break
                got += chunk
            p.stdin.close()
            code = p.wait(timeout=60)
            if not got.startswith(want):
                failures.append(f"{table} on {text!r}: {got!r} before the pipe closed, not {want!r}")
            elif code != 1:
                failures.append(f"{table} on {text!r}: exit code {code}")
            else:
                print(f"ok {table} on {text!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL " + f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
