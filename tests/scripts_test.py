#!/usr/bin/env python3
"""The scripts a newcomer runs first, on a machine made of stand-ins.

scripts/install-deps runs with a PATH of stand-in commands only: the tools a
case says are there, `id` saying root or not, `dpkg-query` knowing the
library packages a case says are installed, and `apt-get` and `sudo`
recording how they were called. Each case checks the exit code, what was
asked of apt-get and what was said on standard error: a mode asks only for
what its script needs, sudo is used when not root, and what cannot be
installed is named.

scripts/example runs on a copy of scripts/ and examples/ with a stand-in
`cmake`, whose build step puts stand-ins of the programs into the build
folder: the programs are configured without tests in a folder of their own,
build/ is left alone, and the chain runs on a copy of PASCAL.SYN. And
scripts/test configures build/ with the tests on, whatever its cache holds,
and gives ctest CTEST_ARGS; scripts/stress-test runs every round in the
clang sanitizer build and counts the failed ones.
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import testlib  # noqa: E402

ROOT = testlib.ROOT
failures = []

# A stand-in that records its name, its arguments and its folder, one line.
RECORDER = """#!/bin/sh
echo "$(basename "$0") $* @$(pwd)" >>"$LOG"
"""


def stand_in(folder, name, body=RECORDER):
    """Writes an executable stand-in `name` into folder."""
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(body)
    os.chmod(path, 0o755)


def machine(tools, uid=1000, sudo=False, debian=True, installed=(), apt_fails=False):
    """A folder of commands: the real ones the scripts use, and stand-ins."""
    bin_dir = tempfile.mkdtemp(prefix="scripts-bin-")
    for real in ("bash", "sh", "env", "basename", "dirname", "cat", "cp", "rm", "mkdir", "chmod", "seq",
                 "grep", "sed"):
        os.symlink(shutil.which(real), os.path.join(bin_dir, real))
    for tool in tools:
        stand_in(bin_dir, tool, "#!/bin/sh\nexit 0\n")
    stand_in(bin_dir, "id", "#!/bin/sh\necho %d\n" % uid)
    if debian:
        stand_in(bin_dir, "dpkg-query", "#!/bin/sh\nfor p in %s; do [ \"$p\" = \"$3\" ] && "
                 "{ echo installed; exit 0; }; done\nexit 1\n" % " ".join(installed))
        stand_in(bin_dir, "apt-get", RECORDER + ("exit 100\n" if apt_fails else ""))
    if sudo:
        stand_in(bin_dir, "sudo", RECORDER + 'exec "$@"\n')
    return bin_dir


def run(argv, bin_dir, cwd, env=()):
    """Runs argv with only bin_dir on PATH and the variables of env; exit
    code, stderr, the recorded calls (standard output in run.stdout)."""
    log = os.path.join(bin_dir, "calls.log")
    p = testlib.run(argv, cwd, text=True, env=dict(env, PATH=bin_dir, LOG=log, HOME=bin_dir), timeout=60)
    run.stdout = p.stdout
    calls = []
    if os.path.exists(log):
        with open(log) as f:
            calls = [line.rsplit(" @", 1)[0] for line in f.read().splitlines()]
    return p.returncode, p.stderr, calls


def check(what, got, want):
    if got != want:
        failures.append(what)
        print("FAIL %s:\n  got  %r\n  want %r" % (what, got, want))


BUILD = ["c++", "cmake", "ninja"]
TESTS = BUILD + ["python3", "dpkg-shlibdeps", "man", "pkg-config", "tmux", "strace", "chromium"]
APT = "apt-get -qq "
SUDO = "sudo env DEBIAN_FRONTEND=noninteractive apt-get -qq "


def install_deps():
    """The cases of scripts/install-deps."""
    script = os.path.join(ROOT, "scripts", "install-deps")
    cases = [
        # what, mode, machine, exit code, calls, words of standard error
        ("the programs need nothing of the tests", ["programs"], dict(tools=BUILD), 0, [], []),
        ("any C++ compiler will do", ["programs"], dict(tools=["clang++", "cmake", "ninja"]), 0, [], []),
        ("not root, no sudo: what is missing is named", ["programs"], dict(tools=["c++", "cmake"]), 1,
         [], ["missing: ninja-build", "as root, run: apt-get install ninja-build"]),
        ("not root: through sudo", ["programs"], dict(tools=["c++", "cmake"], sudo=True), 0,
         [SUDO + "update", APT + "update", SUDO + "install -y ninja-build", APT + "install -y ninja-build"],
         []),
        ("root: apt-get itself", ["programs"], dict(tools=["cmake"], uid=0), 0,
         [APT + "update", APT + "install -y g++ ninja-build"], []),
        ("apt-get fails", ["programs"], dict(tools=["cmake"], uid=0, apt_fails=True), 1,
         [APT + "update"], ["missing: g++ ninja-build", "apt-get failed"]),
        ("not Debian", ["programs"], dict(tools=["c++"], debian=False), 1,
         [], ["missing: cmake ninja-build", "not a Debian system"]),
        ("the tests: a library dpkg lacks", ["tests"], dict(tools=TESTS, uid=0), 0,
         [APT + "update", APT + "install -y libgtest-dev"], []),
        ("the tests: all there", ["tests"], dict(tools=TESTS, installed=["libgtest-dev"]), 0, [], []),
        ("the tests: pkg-config missing", ["tests"],
         dict(tools=[t for t in TESTS if t != "pkg-config"], installed=["libgtest-dev"], uid=0), 0,
         [APT + "update", APT + "install -y pkg-config"], []),
        ("the CI: clang too", [], dict(tools=TESTS, installed=["libgtest-dev"], uid=0), 0,
         [APT + "update", APT + "install -y clang libclang-rt-dev"], []),
        ("an unknown mode", ["everything"], dict(tools=TESTS), 64, [], ["usage: scripts/install-deps"]),
    ]
    for what, mode, kind, code, calls, words in cases:
        bin_dir = machine(**kind)
        try:
            got_code, err, got_calls = run([script] + mode, bin_dir, ROOT)
        finally:
            shutil.rmtree(bin_dir)
        check(what + ": exit code", got_code, code)
        check(what + ": apt-get", got_calls, calls)
        for w in words:
            if w not in err:
                check(what + ": standard error names " + repr(w), err, w)


def example():
    """scripts/example on a copy of the tree with a stand-in cmake."""
    root = tempfile.mkdtemp(prefix="scripts-tree-")
    bin_dir = machine(BUILD)
    try:
        for folder in ("scripts", "examples"):
            shutil.copytree(os.path.join(ROOT, folder), os.path.join(root, folder))
        # The build step makes the build folder and puts recording
        # stand-ins of the programs into it.
        stand_in(bin_dir, "cmake", RECORDER + """
if [ "$1" = --build ]; then
  mkdir -p "$2"
  for p in rulexpand gramcheck lltable llparse; do
    printf '#!/bin/sh\\necho "$(basename "$0") $* @$(pwd)" >>"$LOG"\\n' >"$2/$p"
    chmod +x "$2/$p"
  done
fi
""")
        code, err, calls = run([os.path.join(root, "scripts", "example")], bin_dir, root)
        check("example: exit code (%s)" % err.strip(), code, 0)
        pas = " ".join(sorted(n for n in os.listdir(os.path.join(root, "examples")) if n.endswith(".pas")))
        check("example: the calls", calls, [
            "cmake -S . -B build-example -G Ninja -DBUILD_TESTING=OFF",
            "cmake --build build-example --target rulexpand gramcheck lltable llparse",
            "rulexpand ", "gramcheck ", "lltable ",
            "llparse ../build-example/pascal/PASCAL " + pas,
            "llparse --lexicon=pascal.lex ../build-example/pascal/PASCAL " + pas,
        ] + [call for name, inputs in (("json", "json"), ("minic", "c"), ("oberon", "mod")) for call in (
            "rulexpand -q %s.syn" % name, "gramcheck -q " + name, "lltable -q " + name,
            "llparse ../build-example/%s/%s " % (name, name)
            + " ".join(sorted(n for n in os.listdir(os.path.join(root, "examples")) if n.endswith("." + inputs))))])
        check("example: the grammar copied", sorted(os.listdir(os.path.join(root, "build-example", "pascal"))),
              ["PASCAL.SYN"])
        check("example: build/ left alone", os.path.exists(os.path.join(root, "build")), False)
    finally:
        shutil.rmtree(root)
        shutil.rmtree(bin_dir)


def test_script():
    """scripts/test with stand-ins of cmake and ctest: the tests configured
    on, and CTEST_ARGS given to ctest."""
    root = tempfile.mkdtemp(prefix="scripts-tree-")
    bin_dir = machine(TESTS, installed=["libgtest-dev"])
    try:
        shutil.copytree(os.path.join(ROOT, "scripts"), os.path.join(root, "scripts"))
        stand_in(bin_dir, "cmake")
        stand_in(bin_dir, "ctest")
        stand_in(bin_dir, "nproc", "#!/bin/sh\necho 2\n")
        code, err, calls = run([os.path.join(root, "scripts", "test")], bin_dir, root)
        check("test: exit code (%s)" % err.strip(), code, 0)
        check("test: the configure", calls[:1], ["cmake -S . -B build -G Ninja -DBUILD_TESTING=ON"])
        ctest = "ctest --test-dir build -j2 --output-on-failure --timeout 600"
        check("test: the tests", calls[-1:], [ctest])
        code, err, calls = run([os.path.join(root, "scripts", "test")], bin_dir, root,
                               env={"CTEST_ARGS": "-LE once"})
        check("test: CTEST_ARGS", calls[-1:], [ctest + " -LE once"])
    finally:
        shutil.rmtree(root)
        shutil.rmtree(bin_dir)


def stress_script():
    """scripts/stress-test with stand-ins of cmake and ctest, whose second
    run fails: the clang sanitizer build, every round run and counted."""
    root = tempfile.mkdtemp(prefix="scripts-tree-")
    bin_dir = machine(TESTS + ["clang++"], installed=["libgtest-dev", "libclang-rt-dev"])
    try:
        shutil.copytree(os.path.join(ROOT, "scripts"), os.path.join(root, "scripts"))
        stand_in(bin_dir, "cmake")
        stand_in(bin_dir, "ctest", RECORDER + '[ "$(grep -c ^ctest "$LOG")" != 2 ]\n')
        stand_in(bin_dir, "nproc", "#!/bin/sh\necho 2\n")
        code, err, calls = run([os.path.join(root, "scripts", "stress-test")], bin_dir, root, env={"ROUNDS": "3"})
        check("stress-test: exit code (%s)" % err.strip(), code, 1)
        check("stress-test: the configures", sorted(set(c for c in calls if c.startswith("cmake -S"))),
              ["cmake -S . -B build-clang-san -G Ninja -DBUILD_TESTING=ON -DCMAKE_CXX_COMPILER=clang++ "
               "-DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"])
        check("stress-test: the rounds", len([c for c in calls if c.startswith("ctest")]), 3)
        check("stress-test: the count", run.stdout.splitlines()[-1:], ["stress-test: 2 passed, 1 failed"])
        check("stress-test: a log a round", sorted(os.listdir(os.path.join(root, "build-clang-san"))),
              ["stress-1.log", "stress-2.log", "stress-3.log"])
    finally:
        shutil.rmtree(root)
        shutil.rmtree(bin_dir)


def main():
    install_deps()
    example()
    test_script()
    stress_script()
    if failures:
        sys.exit(1)
    print("install-deps, example, test and stress-test: each asks for what it needs, in a folder of its own")


if __name__ == "__main__":
    main()
