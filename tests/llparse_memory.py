#!/usr/bin/env python3
"""llparse's stack when the memory runs out before its limit: a grammar
whose every 'a' puts 201 entries on the stack, a million of them, parsed
with --stack-limit far above what the address space (limited to 256 MB
here) holds. The parse must end with the stack-limit message, naming the
room there was (less than the limit) at an 'a', and exit code 1, not with
a run-time error.

usage: llparse_memory.py --bin BUILD_DIR
"""
import argparse
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

LIMIT = 2_000_000_000
ADDRESS_SPACE = 256 << 20


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="folder of the built programs")
    bindir = os.path.abspath(ap.parse_args().bin)
    work = tempfile.mkdtemp(prefix="llparse-memory-")
    try:
        with open(os.path.join(work, "deep.syn"), "w") as f:
            f.write("s = 'a' s" + " z" * 200 + " / 'b' .\nz = [ 'c' ] .\n")
        with open(os.path.join(work, "input.txt"), "w") as f:
            f.write("a\n" * 1_000_000 + "b\n")
        for prog in ("rulexpand", "gramcheck", "lltable"):
            p = subprocess.run([os.path.join(bindir, prog), "-q", "deep.syn"], cwd=work, capture_output=True)
            if p.returncode != 0:
                sys.exit(f"{prog} failed with exit code {p.returncode}: {p.stdout.decode(errors='replace')}")

        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))

        p = subprocess.run([os.path.join(bindir, "llparse"), "--ident=", f"--stack-limit={LIMIT}", "deep", "input.txt"],
                           cwd=work, capture_output=True, preexec_fn=limited, timeout=300)
        err = p.stderr.decode(errors="replace")
        m = re.fullmatch(r"input\.txt:(\d+):1: chyba syntaxe: zasobnik prekrocil mez (\d+) polozek u 'a'\n", err)
        if p.returncode != 1 or not m or not 0 < int(m.group(2)) < LIMIT:
            sys.exit(f"FAIL: exit code {p.returncode}, {err!r}")
        print(f"ok: the stack ended at {m.group(2)} entries, at line {m.group(1)}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
