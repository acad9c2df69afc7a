#!/usr/bin/env python3
"""Every relative link of the documentation leads somewhere.

    doc_links.py [--root DIR]

Reads README.md, examples/README.md and docs/*.md below DIR (the source
tree, or the documentation folder of an installed tree) and checks every
relative link and image, `[text](TARGET)` and `[label]: TARGET`, outside
code: the file TARGET names, taken from the folder of the page, exists,
and a link to a heading, `FILE#ANCHOR` or `#ANCHOR`, names a heading of a
Markdown page by the anchor that GitHub gives it (lower case, blanks made
`-`, punctuation but `-` and `_` dropped). Links with a scheme (https:,
mailto:) are not followed.
"""
import argparse
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FENCE = re.compile(r"^\s*(```+|~~~+)")
INLINE = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")


def pages(root):
    """The documentation's Markdown pages below root, as relative paths."""
    names = ["README.md", os.path.join("examples", "README.md")]
    names += sorted(os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.md")))
    return [n for n in names if os.path.isfile(os.path.join(root, n))]


def prose(text):
    """The lines of a Markdown text outside fenced code, code spans blanked."""
    out, fence = [], None
    for line in text.split("\n"):
        m = FENCE.match(line)
        if fence is None and not m:
            out.append(CODE_SPAN.sub(lambda c: " " * len(c.group(0)), line))
            continue
        if fence is None:
            fence = m.group(1)
        elif m and m.group(1).startswith(fence[0] * len(fence)):
            fence = None
        out.append("")  # the line numbers hold
    return out


def anchor(title):
    """The anchor GitHub gives a heading."""
    title = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", title).replace("`", "")
    return re.sub(r"[^\w\- ]", "", title.strip().lower()).replace(" ", "-")


def anchors(path):
    """The anchors of a Markdown page's headings; a title met again gets -1, -2, ..."""
    with open(path, encoding="utf-8") as f:
        lines = prose(f.read())
    seen, out = {}, set()
    for line in lines:
        m = HEADING.match(line)
        if m:
            a = anchor(m.group(1))
            n = seen.get(a, 0)
            seen[a] = n + 1
            out.add(a if n == 0 else "%s-%d" % (a, n))
    return out


def broken(root):
    """Every link of the pages below root that leads nowhere: (page, line, target, why)."""
    out = []
    cache = {}
    for page in pages(root):
        with open(os.path.join(root, page), encoding="utf-8") as f:
            lines = prose(f.read())
        for number, line in enumerate(lines, 1):
            targets = [m.group(1) for m in INLINE.finditer(line)]
            m = REFERENCE.match(line)
            if m:
                targets.append(m.group(1))
            for target in targets:
                if re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", target):
                    continue
                name, _, fragment = target.partition("#")
                path = os.path.normpath(os.path.join(root, os.path.dirname(page), name)) if name \
                    else os.path.join(root, page)
                if not os.path.exists(path):
                    out.append((page, number, target, "no such file"))
                elif fragment:
                    if not path.endswith(".md"):
                        out.append((page, number, target, "a heading in a page that is not Markdown"))
                        continue
                    if path not in cache:
                        cache[path] = anchors(path)
                    if fragment not in cache[path]:
                        out.append((page, number, target, "no such heading"))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=ROOT, help="the folder that holds README.md (default: the source tree)")
    a = ap.parse_args()
    found = pages(a.root)
    if "README.md" not in found:
        print("FAIL: no README.md in %s" % a.root)
        return 1
    bad = broken(a.root)
    for page, number, target, why in bad:
        print("FAIL: %s:%d: %s: %s" % (page, number, target, why))
    if bad:
        return 1
    print("ok: every relative link of %s leads to what it names" % ", ".join(found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
