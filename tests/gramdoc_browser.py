#!/usr/bin/env python3
"""The pages of the grammars in examples/ as a browser shows them.

For every SYN file of examples/ (the bundled Pascal grammar among them) the
chain makes its table and gramdoc its page, which an XML parser must read.
Headless Chromium then renders a copy of the page that carries a script of
this test, which measures the rendered page and writes what it found into
it; the test reads that from the DOM Chromium dumps. It checks that every
rule has its diagram, that no diagram is wider than the width asked plus a
margin, that no two boxes of a diagram overlap and each text stays in its
box, that every link leads to an element of the page, and for the bundled
grammar that the dangling else (_h17 -> 'else') is marked on the option of
if_statement: one mark on the way past the option, above the track, one on
the way into it. A screenshot of each page is kept in the output folder,
and the diagram of if_statement that the README shows,
docs/if_statement.svg, must be what gramdoc --svg writes.

Chromium is the one on PATH (chromium, chromium-browser), or $CHROMIUM.
"""
import argparse
import glob
import json
import os
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from testlib import ROOT, run, run_program  # noqa: E402
WIDTH = 800   # gramdoc's default width
MARGIN = 24   # what a diagram may exceed it by

# Measures the rendered page and writes the findings, as JSON, into an
# element of its own. Runs once the page has loaded.
MEASURE = r"""
<script>
window.addEventListener('load', function () {
  var out = {rules: 0, diagrams: 0, wide: [], overlaps: [], spills: [], dead: [], links: 0, marks: []};
  var sections = document.querySelectorAll('section.rule');
  out.rules = sections.length;
  sections.forEach(function (sec) {
    var svgs = sec.querySelectorAll('svg.diagram');
    if (svgs.length !== 1) return;
    var svg = svgs[0], r = svg.getBoundingClientRect();
    if (r.width > 0 && r.height > 0) out.diagrams++;
    if (r.width > %(limit)d) out.wide.push([sec.id, r.width]);
    var rects = Array.prototype.map.call(svg.querySelectorAll('rect'), function (e) {
      return e.getBoundingClientRect();
    });
    for (var i = 0; i < rects.length; i++)
      for (var j = 0; j < i; j++) {
        var a = rects[i], b = rects[j];
        var x = Math.min(a.right, b.right) - Math.max(a.left, b.left);
        var y = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
        if (x > 0.5 && y > 0.5) out.overlaps.push([sec.id, i, j]);
      }
    svg.querySelectorAll('text').forEach(function (t) {
      var box = t.previousElementSibling, tb = t.getBoundingClientRect(), bb = box.getBoundingClientRect();
      if (tb.left < bb.left - 1 || tb.right > bb.right + 1) out.spills.push([sec.id, t.textContent]);
    });
  });
  document.querySelectorAll('a[href]').forEach(function (a) {
    var h = a.getAttribute('href');
    out.links++;
    if (h.charAt(0) !== '#' || !document.getElementById(h.slice(1))) out.dead.push(h);
  });
  var rule = document.getElementById('rule-if_statement');
  if (rule) {
    var first = rule.querySelector('svg rect.t').getBoundingClientRect();
    rule.querySelectorAll('a.conflict').forEach(function (m) {
      var e = document.getElementById(m.getAttribute('href').slice(1));
      var b = m.getBoundingClientRect();
      out.marks.push({text: m.querySelector('text').textContent, entry: e ? e.querySelector('strong').textContent : '',
                      above: b.bottom < first.top, on_track: b.top < (first.top + first.bottom) / 2 &&
                      b.bottom > (first.top + first.bottom) / 2});
    });
  }
  var pre = document.createElement('pre');
  pre.id = 'gramdoc-test-result';
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
});
</script>
""" % {"limit": WIDTH + MARGIN}


def chromium():
    exe = os.environ.get("CHROMIUM")
    if exe:
        return exe
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("no chromium on PATH (scripts/install-deps tests installs it), nor $CHROMIUM")


def browse(exe, scratch, url, *extra):
    """Chromium, headless, on url with a fresh profile; its standard output."""
    profile = tempfile.mkdtemp(prefix="profile-", dir=scratch)
    args = [exe, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile, "--window-size=1200,900", *extra, url]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    r = run(args, timeout=120)
    if r.returncode != 0:
        sys.exit(f"chromium on {url}: exit code {r.returncode}\n{r.stderr.decode(errors='replace')[-2000:]}")
    return r.stdout.decode("utf-8", errors="replace")


def check(bindir, exe, syn, out_dir, scratch):
    """The page of one grammar; the faults found, as lines."""
    faults = []
    name = os.path.splitext(os.path.basename(syn))[0]
    work = tempfile.mkdtemp(prefix=name + "-", dir=scratch)
    shutil.copy(syn, work)
    base = os.path.basename(syn)
    for prog, *opts in (("rulexpand",), ("gramcheck",), ("lltable",), ("gramdoc", "--svg=svg")):
        r = run_program(bindir, [prog, "-q", *opts, base], work, timeout=300)
        if r.returncode != 0:
            return [f"{base}: {prog} ended with exit code {r.returncode}:\n{r.stdout.decode()[-1500:]}"]
    pages = glob.glob(os.path.join(work, "*.[hH][tT][mM][lL]"))
    if len(pages) != 1:
        return [f"{base}: gramdoc wrote no page ({os.listdir(work)})"]
    page = pages[0]
    try:
        ET.parse(page)
    except ET.ParseError as e:
        faults.append(f"{base}: the page is no well-formed XML: {e}")
    with open(page, encoding="utf-8") as f:
        text = f.read()
    measured = os.path.join(work, "measured.html")
    with open(measured, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", MEASURE + "</body>"))
    dom = browse(exe, scratch, "file://" + measured, "--dump-dom")
    start = dom.find('<pre id="gramdoc-test-result">')
    if start < 0:
        return faults + [f"{base}: the measuring script wrote nothing"]
    raw = dom[dom.index(">", start) + 1:dom.index("</pre>", start)]
    found = json.loads(raw.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"').replace("&amp;", "&"))
    if found["rules"] == 0 or found["diagrams"] != found["rules"]:
        faults.append(f"{base}: {found['rules']} rules, {found['diagrams']} diagrams shown")
    for what in ("wide", "overlaps", "spills", "dead"):
        if found[what]:
            faults.append(f"{base}: {what}: {found[what][:10]}")
    if found["links"] == 0:
        faults.append(f"{base}: no link on the page")
    if base == "PASCAL.SYN":
        with open(os.path.join(work, "svg", "if_statement.svg"), "rb") as f, \
                open(os.path.join(ROOT, "docs", "if_statement.svg"), "rb") as g:
            if f.read() != g.read():
                faults.append("docs/if_statement.svg is not what gramdoc --svg writes for PASCAL.SYN")
        marks = [m for m in found["marks"] if m["entry"] == "_h17 -> 'else'" and m["text"] == "1: 'else'"]
        if not (len(marks) == 2 and any(m["above"] for m in marks) and any(m["on_track"] for m in marks)):
            faults.append(f"{base}: the dangling else is not marked on the option of if_statement: {found['marks']}")
    shot = os.path.join(out_dir, name + ".png")
    browse(exe, scratch, "file://" + page, "--hide-scrollbars", "--screenshot=" + shot, "--window-size=1200,3000")
    if not os.path.isfile(shot) or os.path.getsize(shot) == 0:
        faults.append(f"{base}: no screenshot")
    print(f"{base}: {found['rules']} rules, {found['links']} links, screenshot {shot}")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", required=True, help="the build folder with the programs")
    ap.add_argument("--out", required=True, help="the folder the screenshots are kept in")
    args = ap.parse_args()
    exe = chromium()
    args.bin = os.path.abspath(args.bin)
    os.makedirs(args.out, exist_ok=True)
    grammars = sorted(glob.glob(os.path.join(ROOT, "examples", "*.[sS][yY][nN]")))
    if not any(os.path.basename(g) == "PASCAL.SYN" for g in grammars):
        sys.exit("examples/PASCAL.SYN is missing")
    failed = 0
    with tempfile.TemporaryDirectory(prefix="gramdoc-browser-") as scratch:
        for syn in grammars:
            faults = check(args.bin, exe, syn, args.out, scratch)
            for f in faults:
                print("FAIL " + f)
            failed += bool(faults)
    print(f"{len(grammars) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
