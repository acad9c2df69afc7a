#!/usr/bin/env python3
"""Runs the README's runnable examples and compares the output they show.

    readme_examples.py --bin BUILD_DIR [--readme FILE]

A runnable example is a fenced block of the README whose info string is
`console`: lines that begin with "$ " are commands (a here-document's lines,
up to its delimiter, belong to its command), the other lines are what the
commands before them write, standard output and standard error together,
as a terminal shows them. A line "..." stands for any number of lines.
Lines are compared without their trailing blanks, and blank lines at the
end of a command's output do not count. A command shown without output
must also end with exit code 0, so that one that fails in silence (its
output sent to /dev/null) is seen.

Every example runs, in the order of the README, in one fresh folder, each
command with `sh -c`, the programs of BUILD_DIR first on PATH, LC_ALL=C and
no TERM. The folder's path is written /home/you/calc in the output shown.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from testlib import ROOT, run  # noqa: E402

SHOWN_FOLDER = "/home/you/calc"
ANY = "..."


def examples(text):
    """The runnable blocks of a Markdown text: (line number, [lines])."""
    blocks, lines, start = [], None, 0
    fence = re.compile(r"^(```+|~~~+)\s*(\S*)\s*$")
    opened = None
    for number, line in enumerate(text.split("\n"), 1):
        m = fence.match(line)
        if opened is None:
            if m:
                opened = m.group(1)
                lines = [] if m.group(2) == "console" else None
                start = number
            continue
        if m and m.group(1) == opened and not m.group(2):
            if lines is not None:
                blocks.append((start, lines))
            opened, lines = None, None
            continue
        if lines is not None:
            lines.append(line)
    return blocks


def commands(block):
    """A block's commands, each with the lines it is to write."""
    out = []
    lines = iter(block)
    for line in lines:
        if line.startswith("$ "):
            command = line[2:]
            m = re.search(r"<<-?\s*'?\"?(\w+)'?\"?", command)
            if m:
                body = []
                for more in lines:
                    body.append(more)
                    if more.strip() == m.group(1):
                        break
                command += "\n" + "\n".join(body)
            out.append([command, []])
        elif out:
            out[-1][1].append(line)
        elif line.strip():
            raise SystemExit("FAIL: output before the first command: %r" % line)
    return out


def trimmed(lines):
    lines = [line.rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def matches(want, got):
    """True when the lines got are those wanted, "..." standing for any run of lines."""
    if not want:
        return not got
    if want[0] == ANY:
        return any(matches(want[1:], got[k:]) for k in range(len(got) + 1))
    return bool(got) and got[0] == want[0] and matches(want[1:], got[1:])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="the build folder of the programs")
    ap.add_argument("--readme", default=os.path.join(ROOT, "README.md"))
    a = ap.parse_args()
    with open(a.readme, encoding="utf-8") as f:
        blocks = examples(f.read())
    if not blocks:
        print("FAIL: %s has no runnable example" % a.readme)
        return 1
    env = {k: v for k, v in os.environ.items() if k != "TERM"}
    env.update(LC_ALL="C", PATH=os.path.abspath(a.bin) + os.pathsep + env.get("PATH", ""))
    work = tempfile.mkdtemp(prefix="readme-")
    failures, count = [], 0
    try:
        real = os.path.realpath(work)
        for start, block in blocks:
            for command, want in commands(block):
                count += 1
                p = run(["sh", "-c", command], work, env=env, stderr=subprocess.STDOUT, timeout=120)
                got = p.stdout.decode("latin-1").replace(real, SHOWN_FOLDER).replace(work, SHOWN_FOLDER)
                got_lines = trimmed(got.split("\n"))
                if not trimmed(want) and p.returncode != 0:
                    failures.append("README line %d: $ %s\n  shows no output, but ended with exit code %d:\n%s" % (
                        start, command.split("\n")[0], p.returncode, "\n".join("    " + g for g in got_lines)))
                elif not matches(trimmed(want), got_lines):
                    failures.append("README line %d: $ %s\n  shown:\n%s\n  written:\n%s" % (
                        start, command.split("\n")[0], "\n".join("    " + w for w in trimmed(want)),
                        "\n".join("    " + g for g in got_lines)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("FAIL: %d of %d commands of the README write other than it shows" % (len(failures), count))
        print("\n".join(failures))
        return 1
    print("ok: %d commands in %d examples write what the README shows" % (count, len(blocks)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
