#!/usr/bin/env python3
"""Installs a built tree and packages it, then checks what a user gets.

`cmake --install --strip` into a scratch prefix, then `cpack -G DEB` and `dpkg -x`
of the package into a scratch root; the package must hold exactly the
installed files. In both trees: every program in bin/ runs the whole-program
chain cases (tests/cases/chain_*) and prints the project's version, each has
a man page that `man -l` renders without a warning, with every section, every
option of its --help and exactly the exit codes of its --help; the commands
that the installed examples/README.md gives run the chain on the installed
examples with the installed programs; every relative link of the installed
README, examples/README.md and docs/ leads to an installed file. When the
tree has the parser library, the example program of the installed README,
built with the flags that `pkg-config` gives for the installed llparse.pc
alone, answers as the installed `llparse --rules` does on a table made by
the installed programs.
"""
import argparse
import functools
import glob
import os
import re
import shlex
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import doc_links  # noqa: E402
import testlib  # noqa: E402
from testlib import CHAIN, ROOT, run_chain, snapshot  # noqa: E402

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "EXIT STATUS", "EXAMPLES",
            "SEE ALSO"]
TOOLS = {"man": "man-db", "dpkg": "dpkg", "dpkg-deb": "dpkg", "dpkg-shlibdeps": "dpkg-dev",
         "pkg-config": "pkg-config", "ar": "binutils", "nm": "binutils"}
# What the parser library may take of platform/ and common/ beside its own
# units: the error numbers of the descriptor calls and the readers of the
# files into plain data, which reach no grammar store and no screen.
LIBRARY_BASE = ["platform/io.cpp", "common/file_data.cpp"]
# What a program that loads a table and parses must not link: the grammar
# store, the screen, the programs' units, and what ends the process.
NOT_LINKED = re.compile(r"\b(?:glob_var|symfile|llfile|lltable|grammar|rulexpand|options|filearg|progress)::"
                        r"|\bplatform::(?:screen|scr_|clrscr|halt|runtime_error|io_error\b)")

failures = []


def fail(text):
    failures.append(text)
    print("FAIL " + text)


run = functools.partial(testlib.run, text=True)


def sections(text):
    """A rendered man page split at its headings: heading -> body."""
    out, name = {}, None
    for line in text.splitlines():
        if line and not line[0].isspace():
            name = line.strip()
            out.setdefault(name, "")
        elif name is not None:
            out[name] += line + "\n"
    return out


def help_facts(help_text):
    """The options (as "-x" and "--long") and the exit codes of a help text."""
    opts, codes, part = set(), set(), None
    for line in help_text.splitlines():
        if line in ("Options:", "Exit codes:"):
            part = line
            continue
        if part == "Options:" and not line.startswith(" "):
            part = None
        if part == "Options:":
            m = re.match(r"^\s+(-\w)?(?:,\s*)?(--[\w-]+)?", line)
            opts.update(o for o in (m.groups() if m else ()) if o)
        elif part == "Exit codes:":
            m = re.match(r"^\s{1,4}(\d+)\s", line)
            if m:
                codes.add(int(m.group(1)))
    return opts, codes


def check_page(tree, prog):
    """The man page of `prog` in `tree`: rendered, complete, in step with --help."""
    page = os.path.join(tree, "share/man/man1", prog + ".1")
    env = dict(os.environ, LC_ALL="C", MANWIDTH="80")
    r = run(["man", "--warnings", "--nh", "--nj", "-l", page], env=env)
    if r.returncode != 0 or r.stderr:
        fail(f"{page}: man -l gave exit code {r.returncode}, warnings:\n{r.stderr}")
        return
    parts = sections(r.stdout)
    missing = [s for s in SECTIONS if s not in parts]
    if missing:
        fail(f"{page}: no section {', '.join(missing)}")
        return
    if not re.match(rf"\s+{re.escape(prog)} - \S", parts["NAME"]):
        fail(f"{page}: NAME does not name {prog}:\n{parts['NAME']}")
    h = run([os.path.join(tree, "bin", prog), "--help"])
    opts, codes = help_facts(h.stdout)
    if h.returncode != 0 or not opts or not codes:
        fail(f"{prog} --help: exit code {h.returncode}, no options or exit codes:\n{h.stdout}")
        return
    documented = set(re.findall(r"(?<![\w-])(--?[\w][\w-]*)", parts["OPTIONS"]))
    undocumented = sorted(opts - documented)
    if undocumented:
        fail(f"{page}: options of --help missing under OPTIONS: {' '.join(undocumented)}")
    page_codes = {int(c) for c in re.findall(r"^\s{7}(\d+)\s", parts["EXIT STATUS"], re.M)}
    if page_codes != codes:
        fail(f"{page}: exit codes {sorted(page_codes)}, --help has {sorted(codes)}")


STORE = "default"  # the store of the build under test


def check_examples_readme(tree, doc, scratch):
    """The commands that the installed examples/README.md gives for installed
    programs run as they stand, the examples' folder named for this tree."""
    label = os.path.basename(tree)
    examples = os.path.join(tree, doc, "examples")
    with open(os.path.join(examples, "README.md")) as f:
        blocks = re.findall(r"^```sh\n(examples=\S+.*?)^```", f.read(), re.M | re.S)
    if not blocks:
        fail(f"{label}: {doc}/examples/README.md has no commands for installed programs")
        return
    script = re.sub(r"^examples=\S+", lambda m: "examples=" + shlex.quote(examples), blocks[0], count=1)
    work = tempfile.mkdtemp(prefix="examples-", dir=scratch)
    env = dict(os.environ, PATH=os.path.join(tree, "bin") + os.pathsep + os.environ["PATH"])
    r = run(["bash", "-c", script], cwd=work, env=env)
    if r.returncode != 0 or "llparse parsed every example program" not in r.stdout:
        fail(f"{label}: the commands of examples/README.md:\n{script}\nexit code {r.returncode}\n"
             f"{r.stdout[-2000:]}{r.stderr}")


def check_tree(tree, programs, version, doc):
    """Programs, pages, README and the chain in an installed tree."""
    label = os.path.basename(tree)
    for prog in programs:
        exe = os.path.join(tree, "bin", prog)
        if not os.access(exe, os.X_OK):
            fail(f"{label}: no program bin/{prog}")
            continue
        v = run([exe, "--version"])
        if v.returncode != 0 or v.stdout.split() != [prog, "(grammar", "toolchain)", version]:
            fail(f"{label}: {prog} --version gave {v.returncode}: {v.stdout!r}, not {version}")
        check_page(tree, prog)
    if not os.path.isfile(os.path.join(tree, doc, "README.md")):
        fail(f"{label}: no {doc}/README.md")
    for page, number, target, why in doc_links.broken(os.path.join(tree, doc)):
        fail(f"{label}: {doc}/{page}:{number}: the link {target}: {why}")
    cases = sorted(glob.glob(os.path.join(ROOT, "tests/cases/chain_*")))
    if not cases:
        fail("no chain case in tests/cases")
    r = run([sys.executable, os.path.join(ROOT, "tests/run_case.py"), "--bin",
             os.path.join(tree, "bin"), "--store", STORE] + cases)
    if r.returncode != 0:
        fail(f"{label}: the chain cases with the installed programs:\n{r.stdout}{r.stderr}")


def readme_example(readme):
    """The C++ example of a README: its first cpp block that includes the header."""
    with open(readme) as f:
        text = f.read()
    for block in re.findall(r"^```cpp\n(.*?)^```", text, re.M | re.S):
        if "#include <llparse/llparse.h>" in block:
            return block
    return None


def check_archive(archive, exe, label):
    """The archive holds the library's units and the base units it is built
    on, each once, and neither it nor the program built on it holds (or
    refers to) the store, the screen or what ends the process."""
    members = run(["ar", "t", archive]).stdout.split()
    allowed = {os.path.basename(p) + ".o" for p in LIBRARY_BASE}
    allowed |= {n + ".o" for n in os.listdir(os.path.join(ROOT, "libllparse"))
                if n.endswith(".cpp") and not n.endswith("_test.cpp")}
    extra = sorted(set(members) - allowed)
    if extra or len(members) != len(set(members)):
        fail(f"{label}: libllparse.a holds {members}; only the library's units and {LIBRARY_BASE} may stand there")
    for path in (archive, exe):
        found = sorted(set(NOT_LINKED.findall(run(["nm", "-C", path]).stdout)))
        if found:
            fail(f"{label}: {os.path.basename(path)} holds {found}")


def check_headers(tree, args, label):
    """Every installed header of the library compiles on its own, with the
    installed headers alone: none needs one of the library's own."""
    include = os.path.join(tree, "include")
    for name in sorted(os.listdir(os.path.join(include, "llparse"))):
        r = run([args.cxx, "-std=c++20", "-fsyntax-only", "-I", include, "-x", "c++",
                 os.path.join(include, "llparse", name)])
        if r.returncode != 0:
            fail(f"{label}: the installed header llparse/{name} does not compile alone:\n{r.stderr}")


def check_library(tree, args, scratch):
    """The example of the installed README, built with pkg-config's flags for
    the installed library alone, answers as the installed llparse --rules
    does on the examples and on faulty files: the same output, the same
    line on standard error, the same exit code; without its two arguments
    it writes its usage alone."""
    label = os.path.basename(tree)
    work = os.path.join(scratch, "user-" + label)
    os.makedirs(work)
    shutil.copy(os.path.join(ROOT, "examples/PASCAL.SYN"), work)
    for prog, r in zip(CHAIN, run_chain(os.path.join(tree, "bin"), work, "-q")):
        if r.returncode != 0:
            fail(f"{label}: {prog} on PASCAL.SYN: exit code {r.returncode}\n"
                 f"{r.stdout.decode('latin-1')}{r.stderr.decode('latin-1')}")
            return
    example = readme_example(os.path.join(tree, args.doc, "README.md"))
    if example is None:
        fail(f"{label}: the installed README has no C++ example of the library")
        return
    source = os.path.join(work, "example.cpp")
    with open(source, "w") as f:
        f.write(example)
    env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(tree, args.libdir, "pkgconfig"))
    version = run(["pkg-config", "--modversion", args.library], env=env)
    if version.stdout.strip() != args.version:
        fail(f"{label}: pkg-config --modversion {args.library}: {version.stdout!r}{version.stderr}, "
             f"not {args.version}")
    flags = run(["pkg-config", "--cflags", "--libs", args.library], env=env)
    if flags.returncode != 0 or "-std=c++20" not in flags.stdout.split():
        fail(f"{label}: pkg-config --cflags --libs {args.library}: {flags.stdout!r}{flags.stderr}")
        return
    exe = os.path.join(work, "example")
    build = [args.cxx] + args.cxx_flags.split() + [source] + flags.stdout.split() + ["-o", exe]
    r = run(build)
    if r.returncode != 0:
        fail(f"{label}: the README's example does not build with the installed library:\n"
             f"{' '.join(build)}\n{r.stderr}")
        return
    check_archive(os.path.join(tree, args.libdir, "libllparse.a"), exe, label)
    check_headers(tree, args, label)
    r = run([exe])
    if r.returncode != 64 or r.stdout or not r.stderr.startswith("usage:"):
        fail(f"{label}: the example without arguments: exit code {r.returncode}, {r.stdout!r}, {r.stderr!r}")
    faulty = {"syntax.pas": "program p;\nbegin\n  if x then y := 1 else := 2\nend.\n",
              "lexical.pas": "program p;\nbegin # end.\n"}
    for name, text in faulty.items():
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
    examples = sorted(glob.glob(os.path.join(tree, args.doc, "examples", "*.pas")))
    if not examples:
        fail(f"{label}: no example program in {args.doc}/examples")
    llparse = os.path.join(tree, "bin", "llparse")
    for path in examples + sorted(faulty) + ["none.pas"]:
        got = run([exe, "PASCAL.LL1", path], cwd=work)
        want = run([llparse, "--rules", "PASCAL", path], cwd=work)
        if (got.returncode, got.stdout, got.stderr) != (want.returncode, want.stdout, want.stderr):
            fail(f"{label}: the example on {os.path.basename(path)}: exit code {got.returncode}, "
                 f"{len(got.stdout.splitlines())} lines, {got.stderr!r}; llparse --rules: "
                 f"{want.returncode}, {len(want.stdout.splitlines())} lines, {want.stderr!r}")
        elif path in faulty and want.returncode != 1:
            fail(f"{label}: llparse --rules on {path} gave exit code {want.returncode}: {want.stderr!r}")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", required=True, help="the configured and built tree")
    ap.add_argument("--cmake", default="cmake")
    ap.add_argument("--cpack", default="cpack")
    ap.add_argument("--version", required=True, help="the project's version")
    ap.add_argument("--doc", required=True, help="the documentation folder, below the prefix")
    ap.add_argument("--programs", nargs="+", required=True)
    ap.add_argument("--static", action="store_true", help="the programs are linked statically")
    ap.add_argument("--library", help="the parser library's name, when the tree has one")
    ap.add_argument("--libdir", default="lib", help="the library folder, below the prefix")
    ap.add_argument("--cxx", help="the compiler for a user's program of the library")
    ap.add_argument("--cxx-flags", default="", help="its flags, as the build links")
    args = ap.parse_args()
    # The installed programs have the build's store, which the chain cases follow.
    global STORE
    STORE = testlib.store_of(args.build)

    absent = [f"{t} (Debian package {p})" for t, p in TOOLS.items() if shutil.which(t) is None]
    if absent:
        fail("missing tools, run scripts/install-deps: " + ", ".join(absent))
        return 1

    scratch = tempfile.mkdtemp(prefix="install-test-")
    try:
        prefix = os.path.join(scratch, "prefix")
        r = run([args.cmake, "--install", args.build, "--prefix", prefix, "--strip"])
        if r.returncode != 0:
            fail(f"cmake --install:\n{r.stdout}{r.stderr}")
            return 1
        check_tree(prefix, args.programs, args.version, args.doc)
        check_examples_readme(prefix, args.doc, scratch)
        if args.library:
            check_library(prefix, args, scratch)

        pkgdir = os.path.join(scratch, "pkg")
        r = run([args.cpack, "-G", "DEB", "--config",
                 os.path.join(args.build, "CPackConfig.cmake"), "-B", pkgdir])
        debs = glob.glob(os.path.join(pkgdir, "*.deb"))
        if r.returncode != 0 or len(debs) != 1:
            fail(f"cpack -G DEB made {debs}:\n{r.stdout}{r.stderr}")
            return 1
        deb = debs[0]
        fields = {}
        for name in ("Package", "Version", "Depends"):
            fields[name] = run(["dpkg-deb", "-f", deb, name]).stdout.strip()
        if fields["Package"] != "grammar-toolchain" or fields["Version"] != args.version:
            fail(f"package {fields['Package']} {fields['Version']}, "
                 f"not grammar-toolchain {args.version}")
        deps = [d.split()[0] for d in fields["Depends"].split(",") if d.strip()]
        if args.static:
            # Statically linked programs need no shared library, only the archive does.
            if "libstdc++6" in deps:
                fail(f"package dependencies {fields['Depends']!r} name libstdc++6 for static programs")
        elif "libc6" not in deps or "libstdc++6" not in deps:
            fail(f"package dependencies {fields['Depends']!r} name no libc6 and libstdc++6")
        root = os.path.join(scratch, "root")
        r = run(["dpkg", "-x", deb, root])
        if r.returncode != 0:
            fail(f"dpkg -x:\n{r.stderr}")
            return 1
        usr = os.path.join(root, "usr")
        installed, packaged = snapshot(prefix, executable=True), snapshot(usr, executable=True)
        if installed != packaged:
            only_i = sorted(set(installed) - set(packaged))
            only_p = sorted(set(packaged) - set(installed))
            other = sorted(k for k in set(installed) & set(packaged) if installed[k] != packaged[k])
            fail(f"package and install differ: only installed {only_i}, only packaged {only_p}, "
                 f"different {other}")
        outside = sorted(set(snapshot(root)) - {os.path.join("usr", k) for k in packaged})
        if outside:
            fail(f"package files outside /usr: {outside}")
        check_tree(usr, args.programs, args.version, args.doc)
        check_examples_readme(usr, args.doc, scratch)
        if args.library:
            check_library(usr, args, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        return 1
    print(f"ok: {len(args.programs)} programs installed and packaged ({os.path.basename(deb)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
