"""What the scripts of tests/ and bench/ share: the repository's root, the
store of a build, running a program to its end with its output captured
(a built program, or the whole chain on a work folder), and a snapshot of a
folder. The scripts of bench/ import it with tests/ on their path.
"""
import os
import stat
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIPPED = 77  # the exit code CTest reports as a skipped test
CHAIN = ("rulexpand", "gramcheck", "lltable")
FIFO = "FIFO"  # a FIFO in a snapshot: no file's bytes equal it


def store_of(bindir):
    """The store of the build in bindir ("default" or "large"), from the file
    `store` that the build writes there; "default" for a build that names none."""
    try:
        with open(os.path.join(bindir, "store")) as f:
            return f.read().strip() or "default"
    except FileNotFoundError:
        return "default"


def run(argv, cwd=None, *, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
        timeout=600, **kw):
    """Runs argv to its end: standard input empty, standard output and
    error captured, unless given; the CompletedProcess. A run past `timeout`
    seconds raises, so that a hang ends the test instead of holding it.
    Other keywords go to subprocess.run (env, text, preexec_fn, ...)."""
    return subprocess.run(argv, cwd=cwd, stdin=stdin, stdout=stdout, stderr=stderr, timeout=timeout, **kw)


def run_program(bindir, args, cwd, **kw):
    """Runs the program args[0] of the build folder bindir with the rest of
    args, as run does, in the C locale unless env is given."""
    kw.setdefault("env", dict(os.environ, LC_ALL="C"))
    return run([os.path.join(bindir, args[0]), *args[1:]], cwd, **kw)


def run_chain(bindir, work, *args, check=False):
    """Runs rulexpand, gramcheck and lltable of bindir in work, one after the
    other, each with args; their CompletedProcesses. With check, one that
    does not end with exit code 0 ends the script, named with its standard
    error."""
    done = []
    for prog in CHAIN:
        r = run_program(bindir, [prog, *args], work)
        if check and r.returncode != 0:
            raise SystemExit("%s %s: exit code %d\n%s" % (prog, " ".join(args), r.returncode,
                                                          r.stderr.decode("latin-1")))
        done.append(r)
    return done


def snapshot(root, executable=False):
    """Every file below root, its path relative to root -> its bytes: a
    symbolic link (to a folder too, not followed) as b"-> " and its target,
    a FIFO as FIFO. With `executable`, each value is a pair of that and
    whether the file may be executed."""
    files = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in filenames + [d for d in dirnames if os.path.islink(os.path.join(dirpath, d))]:
            path = os.path.join(dirpath, name)
            mode = os.lstat(path).st_mode
            if stat.S_ISLNK(mode):
                data = b"-> " + os.readlink(path).encode()
            elif stat.S_ISFIFO(mode):
                data = FIFO
            else:
                with open(path, "rb") as f:
                    data = f.read()
            rel = os.path.relpath(path, root)
            files[rel] = (data, stat.S_ISREG(mode) and os.access(path, os.X_OK)) if executable else data
    return files
