#!/usr/bin/env python3
"""Runs the chain on a terminal and checks what the terminal shows.

    run_terminal.py --bin BUILD_DIR WxH [--redirected]
        In a tmux pane of W x H whose history is full of earlier lines, runs
        rulexpand, gramcheck and lltable on examples/PASCAL.SYN with the
        hidden option --screen-test, so that the panel is drawn at once and
        redrawn at every change, and lltable's last panel is held until the
        test has looked (a FIFO as its standard input, which the test writes
        to). While it is held: the panel stands below the output, every line of
        it within the width (none wraps), no more lines than half the
        height, all seven store indicators in it, and the output above it
        complete. At the end: the earlier lines and the output exactly as a
        run with standard output piped wrote them, nothing after them, the
        cursor at the start of the next line, the same files written and
        the same exit codes. --redirected sends standard output to a file:
        the terminal then keeps only its earlier lines.
    run_terminal.py --bin BUILD_DIR --signals
        In a tmux pane of 80 x 25 with an interactive shell: lltable, its
        last panel held, ended by C-c, SIGTERM and SIGHUP, and stopped by
        C-z, then continued by fg (the panel gone while it is stopped, back
        after fg); rulexpand, blocked in its first pass on a SYN file that
        is a FIFO, ended by C-c. Each time: no panel left anywhere, the
        shell's lines on fresh lines just below the output, the exit code of
        the signal, the files of the chain as they were and no other file.
    run_terminal.py --bin BUILD_DIR --no-escape
        In a pseudo-terminal, with TERM=dumb, without TERM, with -q, and with
        standard error a pipe (all with the panel asked for at once), and in
        a run that ends before the panel's delay: the terminal receives
        standard output's bytes and nothing else, no escape byte at all, but
        for lltable's line on its conflicts. That line comes when standard
        error is a terminal, without -q and --explain, and names the command
        that explains them, the name quoted for the shell where it needs it.

With standard error a terminal, lltable ends a run whose table has conflicts
with CONFLICTS % (their number, the name): the chain on PASCAL.SYN ends so.

Every check waits for events, never for a time: what the pane shows, a file
that appears, a program sleeping in a system call (read from /proc) where
it has nothing more to draw before a key or signal is sent.
"""
import argparse
import fcntl
import os
import platform
import pty
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from testlib import FIFO, ROOT, run, run_program, snapshot  # noqa: E402

CHAIN = [("rulexpand", "PASCAL.SYN"), ("gramcheck", "PASCAL"), ("lltable", "PASCAL")]
LABELS = ["|Tab |=", "|FsDf|=", "|Buff|=", "|Ne  |=", "|FwDf|=", "|FwWk|=", "|FwSt|="]
LONGEST_MS = 600000  # the longest time --screen-test takes
# lltable's last panel is held at most that long: the test ends the hold
# when it has looked, through the FIFO `hold`, the standard input of a
# command line that ends with HELD.
HELD = " < hold"
EXIT_CODE = 'echo "code $?"'  # what the shell is asked for the last exit code
CONFLICTS = "lltable: pocet konfliktu %d; viz lltable --explain %s"
PASCAL_CONFLICTS = CONFLICTS % (1, "PASCAL")  # the dangling else
WAIT = 120  # seconds without the awaited event after which a check fails
# The numbers of the system calls in which a test waits for a program to
# sleep, by machine: reading (rulexpand at its FIFO) and polling (lltable
# in its hold).
SYSCALLS = {"x86_64": {"read": {0}, "poll": {7, 271}}, "aarch64": {"read": {63}, "poll": {73}}}


def fail(message):
    """Ends the check as failed, saying why."""
    print("FAIL: " + message)
    sys.exit(1)


def write_all(fd, data):
    """Writes all of data to the descriptor fd."""
    while data:
        data = data[os.write(fd, data):]


def fresh_work(grammar):
    """A work folder holding only the grammar."""
    work = tempfile.mkdtemp(prefix="terminal-")
    shutil.copy(grammar, os.path.join(work, "PASCAL.SYN"))
    return work


def piped_run(bindir, work, chain, extra=()):
    """Runs the chain with standard output and error piped; their bytes and the exit codes."""
    outs, codes = [], []
    for prog, arg in chain:
        p = run_program(bindir, [prog, *extra, arg], work)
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
        p = run(["tmux", "-S", self.sock, "-f", self.conf, *args], env=self.env, text=True,
                errors="replace", timeout=30)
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

    def process(self, name):
        """The pid of the program `name` that runs below the pane's command,
        else None."""
        if not hasattr(self, "pane_pid"):
            self.pane_pid = int(self.run("display", "-p", "-t", "t", "#{pane_pid}"))
        parents = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open("/proc/%s/stat" % entry) as f:
                        text = f.read()
                except OSError:
                    continue
                parents[int(entry)] = (int(text[text.rindex(")") + 2:].split()[1]),
                                       text[text.index("(") + 1:text.rindex(")")])
        for pid, (parent, comm) in parents.items():
            if comm != name:
                continue
            while parent in parents and parent != self.pane_pid:
                parent = parents[parent][0]
            if parent == self.pane_pid:
                return pid
        return None

    def close(self):
        """Ends the server and removes its socket."""
        run(["tmux", "-S", self.sock, "kill-server"], env=self.env)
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


def sleeping_in(pid, call):
    """The arguments of the system call `call` ("read" or "poll") in which
    process pid sleeps, else None."""
    numbers = SYSCALLS.get(platform.machine())
    if numbers is None:
        fail("no system call numbers for a %s machine" % platform.machine())
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None
    if state != "S" or not fields or not fields[0].isdigit() or int(fields[0]) not in numbers[call]:
        return None
    return [int(a, 16) for a in fields[1:]]


def reading(pid, path):
    """Whether process pid sleeps in a read of the file `path` (a FIFO that
    has nothing more for it)."""
    args = sleeping_in(pid, "read")
    try:
        return args is not None and os.readlink("/proc/%d/fd/%d" % (pid, args[0])) == os.path.realpath(path)
    except OSError:
        return False


def wait_for(what, test, timeout=WAIT):
    """Polls test() until it gives a true value, which it returns."""
    deadline = time.time() + timeout
    while True:
        got = test()
        if got:
            return got
        if time.time() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


class hold:
    """The FIFO `hold` in a work folder, lltable's standard input in a
    command that ends with HELD: its panel stays until release()."""

    def __init__(self, work):
        self.path = os.path.join(work, "hold")
        os.mkfifo(self.path)
        self.fd = os.open(self.path, os.O_RDWR)  # a writer, so that the shell's open does not wait

    def held(self, t):
        """lltable's pid once it sleeps in its hold, else None: all it draws
        before its end is on the terminal."""
        pid = t.process("lltable")
        return pid if pid is not None and sleeping_in(pid, "poll") is not None else None

    def release(self):
        """Ends the hold: the FIFO gives a byte."""
        os.write(self.fd, b"x")

    def close(self):
        """Closes and removes the FIFO."""
        os.close(self.fd)
        os.unlink(self.path)


def terminal_run(bindir, width, height, redirected):
    """The chain in a tmux pane of width x height (see the module's docstring)."""
    grammar = os.path.join(ROOT, "examples", "PASCAL.SYN")
    work = fresh_work(grammar)
    try:
        outs, codes = piped_run(bindir, work, CHAIN)
        want_files = snapshot(work)
        for name in list(os.listdir(work)):
            if name != "PASCAL.SYN":
                os.unlink(os.path.join(work, name))
        # More earlier lines than the history holds: it is full when the run
        # begins, and still holds some of them after the run's output.
        earlier = ["earlier line %d" % i for i in range(1, 601)]
        script = ["cd '%s'" % work, "LC_ALL=C; export LC_ALL"]
        script += ["echo '%s'" % line for line in earlier]
        for prog, arg in CHAIN:
            held = prog == "lltable"
            sink = " >>out.log" if redirected else ""
            script.append("'%s' --screen-test=0,%d,0 %s%s%s; echo $? >>codes.log"
                          % (os.path.join(bindir, prog), LONGEST_MS if held else 0, arg, sink,
                             HELD if held else ""))
        script += ["printf MARK", "touch done.log", "exec sleep infinity"]
        with open(os.path.join(work, "run.sh"), "w") as f:
            f.write("\n".join(script) + "\n")
        text = b"".join(outs).decode("latin-1")
        shown = ("" if redirected else text) + PASCAL_CONFLICTS + "\n"
        # The terminal keeps no trailing blanks; the last line is the cursor's.
        want = earlier + [line.rstrip() for line in shown.split("\n")]
        h = hold(work)
        t = tmux(width, height, 400, "sh '%s'" % os.path.join(work, "run.sh"))
        try:
            # lltable's last panel, held: lltable in its hold, and the pane
            # the same twice running.
            def in_hold():
                if os.path.exists(os.path.join(work, "done.log")):
                    fail("no panel with lltable's indicators was seen")
                return h.held(t)
            wait_for("lltable in its hold", in_hold)
            last = None

            def settled():
                nonlocal last
                snap = (strip_end(t.lines()), strip_end(t.lines(history=False, join=False)), t.cursor())
                same = snap == last and any("Popis :  100%" in line for line in snap[1])
                last = snap
                return snap if same else None
            mid, rows, (cx, cy) = wait_for("lltable's held panel", settled)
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

            h.release()
            wait_for("the end of the chain", lambda: os.path.exists(os.path.join(work, "done.log")))
            # The mark, printed before done.log was made, on the terminal.
            def marked():
                lines = strip_end(t.lines())
                return lines if lines and lines[-1].endswith("MARK") else None
            final = wait_for("the mark after the chain", marked)
            if not final or final[-1] != "MARK":
                print("\n".join("  " + line for line in final[-12:]))
                fail("%dx%d: after the run the cursor was not at the start of a fresh line "
                     "below the output, or something stands after it" % (width, height))
            check_suffix("%dx%d: the terminal after the run" % (width, height), final[:-1], want[:-1])
        finally:
            t.close()
            h.close()
        with open(os.path.join(work, "codes.log")) as f:
            got_codes = [int(c) for c in f.read().split()]
        if got_codes != codes:
            fail("exit codes %r, piped %r" % (got_codes, codes))
        got_files = snapshot(work)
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


class shell_pane(tmux):
    """A tmux pane of 80 x 25 with an interactive shell in `work`, its prompt
    "$ ", and the build folder bindir in its variable B: a command typed as
    "$B/PROGRAM ..." is as long whatever the folder's path (a line that
    fills the width exactly is joined to the next in the pane's lines)."""

    def __init__(self, work, bindir):
        shell = ("cd '%s' && exec env PS1='$ ' HISTFILE=/dev/null LC_ALL=C B='%s' bash --norc --noprofile -i"
                 % (work, bindir))
        super().__init__(80, 25, 2000, shell)
        self.wait_prompt("the shell's first prompt")

    def type(self, line):
        """Types a line into the shell."""
        self.run("send-keys", "-t", "t", "-l", line)
        self.run("send-keys", "-t", "t", "Enter")

    def exit_code(self):
        """Has the shell echo the exit code of the last command as "code N",
        and waits for it and the prompt after it."""
        self.type(EXIT_CODE)

        def shown():
            lines, (x, _) = strip_end(self.lines()), self.cursor()
            return len(lines) > 2 and lines[-3] == "$ " + EXIT_CODE and \
                lines[-2].startswith("code ") and lines[-1] == "$" and x == 2
        wait_for("the exit code", shown)

    def wait_prompt(self, what):
        """Waits until the shell's prompt stands at the start of the cursor's
        line (what else stands there is for the caller to judge)."""
        def prompt():
            lines, (x, y) = self.lines(history=False, join=False), self.cursor()
            return y < len(lines) and lines[y].startswith("$") and x == 2
        wait_for(what, prompt)


def panel_shown(t):
    """The lines below the cursor when lltable's held panel stands there, else None."""
    rows, (_, y) = strip_end(t.lines(history=False, join=False)), t.cursor()
    panel = rows[y + 1:]
    return panel if any("Popis :  100%" in line for line in panel) else None


def check_no_panel(what, lines):
    """No line of lltable's panel anywhere in `lines`."""
    for line in lines:
        if any(label in line for label in LABELS + ["Popis :"]):
            fail("%s: a remnant of the panel: %r" % (what, line))


def signal_runs(bindir):
    """The signal checks (see the module's docstring)."""
    work = fresh_work(os.path.join(ROOT, "examples", "PASCAL.SYN"))
    try:
        outs, _ = piped_run(bindir, work, CHAIN)
        want_files = snapshot(work)
        lltable_out = [line.rstrip() for line in outs[2].decode("latin-1").split("\n")[:-1]]
        lltable_out.append(PASCAL_CONFLICTS)
        code = EXIT_CODE
        # lltable, its last panel held; the files it writes are whole by then.
        cmd = '"$B/lltable" --screen-test=0,%d PASCAL%s' % (LONGEST_MS, HELD)
        for what, send, shell_line, sig in [
            ("C-c", "C-c", "^C", signal.SIGINT),
            ("SIGTERM", signal.SIGTERM, "Terminated", signal.SIGTERM),
            ("SIGHUP", signal.SIGHUP, "Hangup", signal.SIGHUP),
        ]:
            h = hold(work)
            t = shell_pane(work, bindir)
            try:
                t.type(cmd)
                pid = wait_for("lltable in its hold", lambda: h.held(t))
                wait_for("lltable's held panel", lambda: panel_shown(t))
                if isinstance(send, str):
                    t.run("send-keys", "-t", "t", send)
                else:
                    os.kill(pid, send)
                t.wait_prompt("the prompt after " + what)
                t.exit_code()
                got = strip_end(t.lines())
                want = ["$ " + cmd] + lltable_out + [shell_line, "$ " + code, "code %d" % (128 + sig), "$"]
                if got != want:
                    print("\n".join("  got  " + line for line in got[-12:]))
                    print("\n".join("  want " + line for line in want[-12:]))
                    fail("lltable ended by %s: the terminal is not as the output and the shell left it" % what)
            finally:
                t.close()
                h.close()
            if snapshot(work) != want_files:
                fail("lltable ended by %s: the files changed" % what)
            print("lltable ended by %s at a held panel: no remnant, fresh line, files intact" % what)

        # Stopped by C-z, continued by fg: the panel goes, comes back and goes at the end.
        h = hold(work)
        t = shell_pane(work, bindir)
        try:
            t.type(cmd)
            wait_for("lltable in its hold", lambda: h.held(t))
            wait_for("lltable's held panel", lambda: panel_shown(t))
            t.run("send-keys", "-t", "t", "C-z")
            t.wait_prompt("the prompt after C-z")
            stopped = strip_end(t.lines())
            check_no_panel("stopped", stopped)
            if stopped[:-2] != ["$ " + cmd] + lltable_out + ["^Z"] or \
                    not re.match(r"\[1\]\+ +Stopped +", stopped[-2]) or stopped[-1] != "$":
                print("\n".join("  got  " + line for line in stopped[-6:]))
                fail("lltable stopped by C-z: the terminal is not as the output and the shell left it")
            t.type("fg")
            wait_for("lltable in its hold after fg", lambda: h.held(t))
            wait_for("the panel after fg", lambda: panel_shown(t))
            h.release()
            t.wait_prompt("the prompt after lltable went on")
            t.exit_code()
            got = strip_end(t.lines())
            check_no_panel("continued", got)
            want = stopped[:-1] + ["$ fg", cmd, "$ " + code, "code 0", "$"]
            if got != want:
                print("\n".join("  got  " + line for line in got[-12:]))
                print("\n".join("  want " + line for line in want[-12:]))
                fail("lltable continued by fg: the terminal is not as the output and the shell left it")
        finally:
            t.close()
            h.close()
        if snapshot(work) != want_files:
            fail("lltable stopped and continued: the files differ")
        print("lltable stopped by C-z at a held panel: panel gone, back after fg, no remnant")

        # rulexpand in its first pass, reading a FIFO that the test keeps open.
        os.unlink(os.path.join(work, "PASCAL.SYN"))
        os.mkfifo(os.path.join(work, "PASCAL.SYN"))
        want_files["PASCAL.SYN"] = FIFO
        fifo = os.open(os.path.join(work, "PASCAL.SYN"), os.O_RDWR)  # a writer that does not wait
        try:
            # More rules than two buffers of the reader hold: the counters
            # are drawn (every 1024th word) and the reader waits for the rest.
            start = b"".join(b"r%d = 'a' [ 'b' ] .\n" % i for i in range(8000))
            cmd = '"$B/rulexpand" --screen-test=0,0,0 PASCAL'
            t = shell_pane(work, bindir)
            try:
                t.type(cmd)
                writer = threading.Thread(target=write_all, args=(fifo, start), daemon=True)
                writer.start()

                def drawn():
                    rows, (_, y) = strip_end(t.lines(history=False, join=False)), t.cursor()
                    return rows[y + 1:]
                def waiting():
                    """All of it read, and rulexpand waiting for more: all it
                    draws before the signal is on the terminal."""
                    pid = t.process("rulexpand")
                    return not writer.is_alive() and pid is not None and \
                        reading(pid, os.path.join(work, "PASCAL.SYN"))
                wait_for("rulexpand waiting for more of PASCAL.SYN", waiting)
                panel = wait_for("rulexpand's panel", drawn)
                t.run("send-keys", "-t", "t", "C-c")
                t.wait_prompt("the prompt after C-c")
                t.exit_code()
                got = strip_end(t.lines())
                if got[0] != "$ " + cmd or got[-4:] != ["^C", "$ " + code, "code 130", "$"] or \
                        any(line in got for line in panel):
                    print("\n".join("  got  " + line for line in got[-12:]))
                    print("  panel " + repr(panel))
                    fail("rulexpand ended by C-c: the terminal is not as the output and the shell left it")
            finally:
                t.close()
        finally:
            os.close(fifo)
        if snapshot(work) != want_files:
            fail("rulexpand ended by C-c: the files differ: %r" % sorted(snapshot(work)))
        print("rulexpand ended by C-c in its first pass: no remnant, the SNT as before, no temporary file")
    finally:
        shutil.rmtree(work, ignore_errors=True)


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
            ("a run that ends before the panel's delay", dict(base, TERM="xterm"),
             ["--screen-test=%d" % LONGEST_MS], False),
        ]
        for what, env, extra, stderr_pipe in ways:
            for (prog, arg), out in zip(CHAIN, outs):
                got, err = pty_run([os.path.join(bindir, prog), *extra, arg], work, env, stderr_pipe)
                if b"\x1b" in got or err:
                    fail("%s, %s: an escape sequence was sent: %r %r" % (what, prog, got, err))
                if prog == "lltable" and not stderr_pipe and "-q" not in extra:
                    out += (CONFLICTS % (2, "PASCAL") + "\n").encode()
                if got != out.replace(b"\n", b"\r\n"):
                    fail("%s, %s: the terminal got %r, not standard output's %r" % (what, prog, got, out))
            print("%s: standard output only, no escape byte" % what)
        # Explained, the conflicts need no line; the name is given as typed,
        # quoted for the shell where it needs it.
        shutil.copy(os.path.join(work, "PASCAL.SYM"), os.path.join(work, "a b's.sym"))
        env = dict(base, TERM="dumb")
        for extra, arg, line in [(["--explain"], "PASCAL", ""),
                                 ([], "a b's.sym", CONFLICTS % (2, "'a b'\\''s.sym'")),
                                 ([], "./a b's", CONFLICTS % (2, "'./a b'\\''s'"))]:
            argv = [os.path.join(bindir, "lltable"), *extra, arg]
            p = run(argv, work, timeout=120)
            got, _ = pty_run(argv, work, env)
            want = p.stdout + (line + "\n").encode() if line else p.stdout
            if p.stderr or got != want.replace(b"\n", b"\r\n"):
                fail("lltable %s: the terminal got %r, not %r" % (" ".join(extra + [arg]), got, want))
        print("lltable's line on its conflicts: only on a terminal, not with -q or --explain")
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
    ap.add_argument("--signals", action="store_true")
    a = ap.parse_args()
    bindir = os.path.abspath(a.bin)
    if a.no_escape:
        no_escape(bindir)
        return
    if shutil.which("tmux") is None:
        fail("tmux is missing (scripts/install-deps installs it)")
    if a.signals:
        signal_runs(bindir)
        return
    width, height = (int(n) for n in a.size.split("x"))
    terminal_run(bindir, width, height, a.redirected)


if __name__ == "__main__":
    main()
