#!/usr/bin/env python3
"""Every message the programs can write is explained.

    messages_test.py [--root DIR] [--list]

Takes every string literal of the programs' sources (not their tests) that
is a message text or a piece of one, and checks that docs/messages.md
holds it, and that the man page of the program whose folder it stands in
holds it in its DIAGNOSTICS section; the pieces in common/ and platform/,
which every program may write, are looked for in docs/messages.md only.
Texts are compared with runs of blanks made one and the ends trimmed, so a
piece is found wherever a message quotes it (`Z "START" nelze odvodit
"WORD" !` holds the piece `" nelze odvodit "`).

What is not a message is left out: #include names, the names of the
operations that a run-time error reports (`place`), the names of the
options a program asks for (`options::given`), static assertions,
environment variables, the help texts (which install_test.py checks
against the man pages), what gramdoc writes into its page, and literals
without a word of three letters. --list prints the pieces found, by folder, and checks
nothing.
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHARED = ("common", "platform")

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
WORD = re.compile(r"[A-Za-z]{3,}")
# Lines whose literals are no messages.
NOT_MESSAGES = re.compile(r"^\s*#\s*include|static_assert|\bplace\b|getenv|\bplace_now\b")
# Units that write a document, gramdoc's page and its pictures (in English,
# as the page is), not messages; and the names that other units give the
# page's parts.
DOCUMENTS = {"gramdoc/page.cpp", "gramdoc/svg.cpp", "gramdoc/xml.cpp", "gramdoc/marking.cpp"}
PAGE_NAMES = {"(end)", "rule-"}
# The names of the options a program asks for.
OPTION_NAMES = re.compile(r'options::(given|value|values)\("[^"]*"\)')
# Literals that are no messages although they hold a word: locale and
# terminal names, the default grammar's name, extensions, the hexadecimal
# digits.
NAMES = re.compile(r"^(TERM|LANG|LC_ALL|LC_CTYPE|dumb|utf-?8|PASCAL(\.[A-Z0-9]+)?|\.[A-Za-z0-9$]+|[0-9A-F]{16})$",
                   re.IGNORECASE)


def program_folders(root):
    """Folder -> program: every folder with a man page NAME/NAME.1, and
    libNAME beside it for the library of program NAME."""
    out = {}
    for entry in sorted(os.listdir(root)):
        if os.path.isfile(os.path.join(root, entry, entry + ".1")):
            out[entry] = entry
    for entry in sorted(os.listdir(root)):
        if entry.startswith("lib") and entry[3:] in out and os.path.isdir(os.path.join(root, entry)):
            out[entry] = entry[3:]
    return out


def unescape(s):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t", "r": "\r"}.get(m.group(1), m.group(1)), s)


def normal(text):
    return re.sub(r"\s+", " ", text).strip()


def strip_help(source):
    """The source without the help texts (the initializers of program_info
    and of the common options, the functions that write the help and the
    version) and the static assertions; their lines stay, empty, so that
    the line numbers hold."""
    def blank(m):
        return "\n" * m.group(0).count("\n")
    for pattern in (r"program_info\s+\w+\s*=\s*\{.*?\n\};", r"common_options\s*=\s*\{.*?\n\};",
                    r"\nstd::string (help_text|help_line|version_text)\(.*?\n\}", r"static_assert\(.*?\);"):
        source = re.sub(pattern, blank, source, flags=re.DOTALL)
    return source


def pieces_of(path):
    """The message pieces of one source file, each with its line number."""
    with open(path, encoding="latin-1") as f:
        source = strip_help(f.read())
    found = []
    for number, line in enumerate(source.split("\n"), 1):
        if NOT_MESSAGES.search(line):
            continue
        code = line.split("//")[0] if '"' not in line.split("//")[0] else line
        code = OPTION_NAMES.sub("", code)
        for m in LITERAL.finditer(code):
            piece = normal(unescape(m.group(1)))
            if WORD.search(piece) and not NAMES.match(piece):
                found.append((number, piece))
    return found


def pieces(root):
    """Folder -> [(file, line, piece)] for the program folders and the shared ones."""
    folders = list(program_folders(root)) + [f for f in SHARED if os.path.isdir(os.path.join(root, f))]
    out = {}
    for folder in folders:
        items = []
        for name in sorted(os.listdir(os.path.join(root, folder))):
            if not name.endswith((".cpp", ".h")) or name.endswith(("_test.cpp", "_test.h")) or \
                    "test_" in name or name.endswith("_test_support.h"):
                continue
            if os.path.join(folder, name) in DOCUMENTS:
                continue
            for number, piece in pieces_of(os.path.join(root, folder, name)):
                if piece not in PAGE_NAMES:
                    items.append((os.path.join(folder, name), number, piece))
        out[folder] = items
    return out


def man_text(troff):
    """A man page's text as it reads: requests and font changes taken out."""
    lines = []
    for line in troff.split("\n"):
        if line.startswith(".") and not line.startswith((".B", ".I", ".R")):
            continue
        line = re.sub(r"^\.(BI|IB|BR|RB|IR|RI|B|I|R)\s?", "", line)
        # The arguments of a font request stand in quotes where they hold blanks.
        line = re.sub(r'"([^"]*)"', r"\1", line) if line.count('"') % 2 == 0 and not line.startswith("\\") else line
        line = line.replace("\\-", "-").replace("\\(dq", '"').replace("\\e", "\\").replace("\\&", "")
        line = re.sub(r"\\f[BIRP]", "", line)
        lines.append(line)
    return "\n".join(lines)


def diagnostics(root, program):
    """The DIAGNOSTICS section of the program's man page, as it reads ("" when missing)."""
    with open(os.path.join(root, program, program + ".1"), encoding="latin-1") as f:
        troff = f.read()
    m = re.search(r"^\.SH DIAGNOSTICS\n(.*?)(?=^\.SH |\Z)", troff, re.DOTALL | re.MULTILINE)
    return man_text(m.group(1)) if m else ""


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=ROOT, help="the source tree (default: this one)")
    ap.add_argument("--list", action="store_true", help="print the pieces found and check nothing")
    a = ap.parse_args()
    found = pieces(a.root)
    if a.list:
        for folder, items in found.items():
            for path, number, piece in items:
                print("%s:%d: %s" % (path, number, piece))
        return 0
    docs_path = os.path.join(a.root, "docs", "messages.md")
    if not os.path.exists(docs_path):
        print("FAIL: docs/messages.md is missing")
        return 1
    with open(docs_path, encoding="utf-8") as f:
        docs = normal(f.read().replace("`", ""))
    programs = program_folders(a.root)
    pages = {p: normal(diagnostics(a.root, p)) for p in set(programs.values())}
    failures = []
    for p, text in sorted(pages.items()):
        if not text:
            failures.append("%s/%s.1: no DIAGNOSTICS section" % (p, p))
    for folder, items in found.items():
        page = pages.get(programs.get(folder, ""), None)
        for path, number, piece in items:
            if piece not in docs:
                failures.append("%s:%d: %r is not in docs/messages.md" % (path, number, piece))
            if page and piece not in page:
                failures.append("%s:%d: %r is not in the DIAGNOSTICS of %s.1" %
                                (path, number, piece, programs[folder]))
    count = sum(len(items) for items in found.values())
    if failures:
        print("FAIL: %d of the programs' message pieces are not explained" % len(failures))
        print("\n".join(failures))
        return 1
    print("ok: %d message pieces, every one in docs/messages.md and its program's DIAGNOSTICS" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
