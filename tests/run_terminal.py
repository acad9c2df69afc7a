#!/usr/bin/env python3
"""Runs the chain on a terminal and checks what the terminal shows.

    run_terminal.py --bin BUILD_DIR WxH [--redirected]
        In a tmux pane of W x H whose history is full of earlier lines, runs
        rulexpand, gramcheck and lltable on examples/PASCAL.SYN with the
        hidden option --screen-test, so that the panel is drawn at once and
        redrawn at every change, and lltable's last panel is held a while.
        While it is held: the panel stands below the output, every line of
        it within the width (none wraps), no more lines than half the
        height, all seven store indicators in it, and the output above it
        complete. At the end: the earlier lines and the output exactly as a
        run with standard output piped wrote them, nothing after them, the
        cursor at the start of the next line, the same files written and
        the same exit codes. --redirected sends standard output to a file:
        the terminal then keeps only its earlier lines.
    run_terminal.py --bin BUILD_DIR --no-escape
        In a pseudo-terminal, with TERM=dumb, without TERM, with -q, and with
        standard error a pipe (all with the panel asked for at once), and in
        a run shorter than half a second: the terminal receives standard
        output's bytes and nothing else, no escape byte at all.
"""
import argparse
import fcntl
import os
import pty
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHAIN = [("rulexpand", "PASCAL.SYN"), ("gramcheck", "PASCAL"), ("lltable", "PASCAL")]
LABELS = ["|Tab |=", "|FsDf|=", "|Buff|=", "|Ne  |=", "|FwDf|=", "|FwWk|=", "|FwSt|="]
HOLD_MS = 4000


def fail(message):
    """Ends the check as failed, saying why."""
    print("FAIL: " + message)
    sys.exit(1)


def fresh_work(grammar):
    """A work folder holding only the grammar."""
    work = tempfile.mkdtemp(prefix="terminal-")
    shutil.copy(grammar, os.path.join(work, "PASCAL.SYN"))
    return work


def files_of(work):
    """The work folder's files, name -> bytes."""
    out = {}
    for name in sorted(os.listdir(work)):
        with open(os.path.join(work, name), "rb") as f:
            out[name] = f.read()
    return out


def piped_run(bindir, work, chain, extra=()):
    """Runs the chain with standard output and error piped; their bytes and the exit codes."""
    outs, codes = [], []
    for prog, arg in chain:
        p = subprocess.run([os.path.join(bindir, prog), *extra, arg], cwd=work,
                           capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
        outs.append(p.stdout)
        codes.append(p.returncode)
        if p.stderr:
            fail("%s wrote on standard error: %r" % (prog, p.stderr))
    return outs, codes


class tmux:
    """A tmux server of its own, with one pane of the given size."""

    def __init__(self, width, height, history, command):
        self.dir = tempfile.mkdtemp(prefix="tmux-")
        self.sock = os.path.join(self.dir, "socket")
        self.conf = os.path.join(self.dir, "tmux.conf")
        with open(self.conf, "w") as f:
            f.write("set -g history-limit %d\nset -g status off\n" % history)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("TMUX")}
        self.run("new-session", "-d", "-s", "t", "-x", str(width), "-y", str(height), command)

    def run(self, *args):
        """Runs a tmux command on this server; its standard output."""
        p = subprocess.run(["tmux", "-S", self.sock, "-f", self.conf, *args], env=self.env,
                           capture_output=True, text=True, errors="replace", timeout=30)
        if p.returncode != 0:
            fail("tmux %s: %s" % (" ".join(args), p.stderr))
        return p.stdout

    def lines(self, history=True, join=True):
        """The pane's lines (history first), trailing blanks removed."""
        args = ["capture-pane", "-p", "-t", "t"]
        if join:
            args.append("-J")
        if history:
            args += ["-S", "-"]
        return [line.rstrip() for line in self.run(*args).split("\n")[:-1]]

    def cursor(self):
        """The pane's cursor, column and row from 0."""
        x, y = self.run("display", "-p", "-t", "t", "#{cursor_x} #{cursor_y}").split()
        return int(x), int(y)

    def close(self):
        """Ends the server and removes its socket."""
        subprocess.run(["tmux", "-S", self.sock, "kill-server"], env=self.env, capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)


def strip_end(lines):
    """The lines without the empty ones at the end."""
    lines = list(lines)
    while lines and not lines[-1]:
        lines.pop()
    return lines


def check_suffix(what, got, want):
    """`got` must be the end of `want`, reaching back into the earlier lines."""
    if len(got) > len(want) or got != want[len(want) - len(got):]:
        print("\n".join("  got  " + line for line in got[-30:]))
        print("\n".join("  want " + line for line in want[-30:]))
        fail(what)
    if not got or not got[0].startswith("earlier line "):
        fail(what + ": the earlier lines are gone: %r" % got[:3])


def panel_height(height):
    """The most lines the panel may take on a terminal `height` rows high."""
    return 0 if height < 3 else max(1, min(height - 2, height // 2))


def terminal_run(bindir, width, height, redirected):
    """The chain in a tmux pane of width x height (see the module's docstring)."""
    grammar = os.path.join(ROOT, "examples", "PASCAL.SYN")
    work = fresh_work(grammar)
    try:
        outs, codes = piped_run(bindir, work, CHAIN)
        want_files = files_of(work)
        for name in list(os.listdir(work)):
            if name != "PASCAL.SYN":
                os.unlink(os.path.join(work, name))
        # More earlier lines than the history holds: it is full when the run
        # begins, and still holds some of them after the run's output.
        earlier = ["earlier line %d" % i for i in range(1, 601)]
        script = ["cd '%s'" % work, "LC_ALL=C; export LC_ALL"]
        script += ["echo '%s'" % line for line in earlier]
        for prog, arg in CHAIN:
            hold = HOLD_MS if prog == "lltable" else 0
            sink = " >>out.log" if redirected else ""
            script.append("'%s' --screen-test=0,%d,0 %s%s; echo $? >>codes.log"
                          % (os.path.join(bindir, prog), hold, arg, sink))
        script += ["printf MARK", "touch done.log", "exec sleep 120"]
        with open(os.path.join(work, "run.sh"), "w") as f:
            f.write("\n".join(script) + "\n")
        text = b"".join(outs).decode("latin-1")
        shown = "" if redirected else text
        # The terminal keeps no trailing blanks; the last line is the cursor's.
        want = earlier + [line.rstrip() for line in shown.split("\n")]
        t = tmux(width, height, 400, "sh '%s'" % os.path.join(work, "run.sh"))
        try:
            # lltable's last panel, held for a while: the same twice running.
            deadline = time.time() + 60
            last = None
            while True:
                snap = (strip_end(t.lines()), strip_end(t.lines(history=False, join=False)), t.cursor())
                if snap == last and any("Popis :  100%" in line for line in snap[1]):
                    break
                if time.time() > deadline or os.path.exists(os.path.join(work, "done.log")):
                    fail("no panel with lltable's indicators was seen")
                last = snap
                time.sleep(0.05)
            mid, rows, (cx, cy) = snap
            panel = [line for line in rows[cy + 1:] if line]
            anchor = rows[cy] if cy < len(rows) else ""
            if cx != 0 or anchor:
                fail("the cursor is not on the empty line where output goes on: %d,%d" % (cx, cy))
            if not panel or len(panel) > panel_height(height):
                fail("a panel of %d lines on %d rows: %r" % (len(panel), height, panel))
            if mid[-len(panel):] != panel:
                fail("a line of the panel wrapped: %r" % mid[-len(panel) - 2:])
            for label in LABELS:
                if not any(label in line for line in panel):
                    fail("indicator %s not shown in %r" % (label, panel))
            check_suffix("%dx%d: the lines above the panel" % (width, height),
                         strip_end(mid[:-len(panel)]), strip_end(want))

            deadline = time.time() + 60
            while not os.path.exists(os.path.join(work, "done.log")):
                if time.time() > deadline:
                    fail("the chain did not end")
                time.sleep(0.05)
            time.sleep(0.1)
            final = strip_end(t.lines())
            if not final or final[-1] != "MARK":
                print("\n".join("  " + line for line in final[-12:]))
                fail("%dx%d: after the run the cursor was not at the start of a fresh line "
                     "below the output, or something stands after it" % (width, height))
            check_suffix("%dx%d: the terminal after the run" % (width, height), final[:-1], want[:-1])
        finally:
            t.close()
        with open(os.path.join(work, "codes.log")) as f:
            got_codes = [int(c) for c in f.read().split()]
        if got_codes != codes:
            fail("exit codes %r, piped %r" % (got_codes, codes))
        got_files = files_of(work)
        for name in ("run.sh", "codes.log", "done.log"):
            got_files.pop(name)
        if redirected:
            if got_files.pop("out.log") != b"".join(outs):
                fail("standard output redirected to a file differs from the piped run's")
        if got_files != want_files:
            fail("the files differ from those of the piped run: %r" %
                 [n for n in set(got_files) | set(want_files) if got_files.get(n) != want_files.get(n)])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%dx%d%s: earlier lines, output and files intact; panel within the terminal; no remnants"
          % (width, height, " (output redirected)" if redirected else ""))


def pty_run(argv, cwd, env, stderr_pipe=False):
    """Runs argv with standard output (and error) on a new 80 x 25
    pseudo-terminal; what the terminal received, and standard error's bytes."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    p = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=slave,
                         stderr=subprocess.PIPE if stderr_pipe else slave)
    os.close(slave)
    got = b""
    while True:
        try:
            data = os.read(master, 65536)
        except OSError:  # the terminal's far side is closed: all was read
            break
        if not data:
            break
        got += data
    err = p.stderr.read() if stderr_pipe else b""
    p.wait(timeout=120)
    os.close(master)
    return got, err


def no_escape(bindir):
    """The chain on a pseudo-terminal where nothing may be drawn."""
    work = tempfile.mkdtemp(prefix="terminal-")
    try:
        with open(os.path.join(work, "PASCAL.SYN"), "w") as f:
            f.write("s = 'a' [ s ] { 'b' / ( 'c' t ) } .\nt = 'd' / .\n")
        outs, _ = piped_run(bindir, work, CHAIN)
        base = {k: v for k, v in os.environ.items() if k != "TERM"}
        ways = [
            ("TERM=dumb", dict(base, TERM="dumb"), ["--screen-test=0,0,0"], False),
            ("TERM unset", base, ["--screen-test=0,0,0"], False),
            ("-q", dict(base, TERM="xterm"), ["-q", "--screen-test=0,0,0"], False),
            ("standard error a pipe", dict(base, TERM="xterm"), ["--screen-test=0,0,0"], True),
            ("a run shorter than half a second", dict(base, TERM="xterm"), [], False),
        ]
        for what, env, extra, stderr_pipe in ways:
            for (prog, arg), out in zip(CHAIN, outs):
                got, err = pty_run([os.path.join(bindir, prog), *extra, arg], work, env, stderr_pipe)
                if b"\x1b" in got or err:
                    fail("%s, %s: an escape sequence was sent: %r %r" % (what, prog, got, err))
                if got != out.replace(b"\n", b"\r\n"):
                    fail("%s, %s: the terminal got %r, not standard output's %r" % (what, prog, got, out))
            print("%s: standard output only, no escape byte" % what)
        # The check itself: asked for at once, the panel does send sequences.
        got, _ = pty_run([os.path.join(bindir, "lltable"), "--screen-test=0,0,0", "PASCAL"], work,
                         dict(base, TERM="xterm"))
        if b"\x1b" not in got:
            fail("a panel asked for at once was not drawn")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    """Reads the command line and runs the one check it names."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("size", nargs="?")
    ap.add_argument("--redirected", action="store_true")
    ap.add_argument("--no-escape", action="store_true")
    a = ap.parse_args()
    bindir = os.path.abspath(a.bin)
    if a.no_escape:
        no_escape(bindir)
        return
    if shutil.which("tmux") is None:
        fail("tmux is missing (scripts/install-deps installs it)")
    width, height = (int(n) for n in a.size.split("x"))
    terminal_run(bindir, width, height, a.redirected)


if __name__ == "__main__":
    main()
