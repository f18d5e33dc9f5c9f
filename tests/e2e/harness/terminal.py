"""A pseudo-terminal for an engine to run on, with what a user would see on it."""

import contextlib
import fcntl
import os
import re
import resource
import select
import signal
import struct
import subprocess
import sys
import termios
import threading

from harness.engine import wait_until

# The controls that the engine's edit line writes; anything else on the screen would be a fault.
CONTROL = re.compile(rb"\x1b\[([0-9;]*)([A-Za-z])|[\r\n\b\t]|[ -~]+|\x1b|.", re.DOTALL)


class Screen:
    """The rows of a terminal without a height limit, as they would stand after the bytes written so far."""

    def __init__(self, columns):
        self.columns = columns
        self.rows = [[]]
        self.row = self.column = 0
        self._unfinished = b""

    def write(self, data):
        data = self._unfinished + data
        self._unfinished = b""
        for match in CONTROL.finditer(data):
            piece = match[0]
            if piece == b"\x1b" and re.fullmatch(rb"\x1b(\[[0-9;]*)?", data[match.start():]):
                self._unfinished = data[match.start():]  # The rest of the sequence comes with the next read.
                return
            if match[2]:
                self._control(match[2], match[1])
            elif piece == b"\r":
                self.column = 0
            elif piece == b"\n":
                self._next_row()
            elif piece == b"\b":
                self.column = max(self.column - 1, 0)
            elif piece == b"\t":
                self.column = min(self.column // 8 * 8 + 8, self.columns - 1)
            else:
                assert re.fullmatch(rb"[ -~]+", piece), f"the terminal was sent {piece!r}"
                for character in piece.decode():
                    self._put(character)

    def line(self):
        """The text of the row that the cursor stands on, with the blanks that were written at its end."""
        return "".join(self.rows[self.row])

    def above(self, count):
        """The rows above the cursor's, oldest first."""
        return ["".join(row).rstrip() for row in self.rows[max(self.row - count, 0):self.row]]

    def _put(self, character):
        if self.column == self.columns:  # The terminal wraps only when another character comes.
            self._next_row()
            self.column = 0
        row = self.rows[self.row]
        row += [" "] * (self.column + 1 - len(row))
        row[self.column] = character
        self.column += 1

    def _next_row(self):
        self.row += 1
        if self.row == len(self.rows):
            self.rows.append([])

    def _control(self, final, parameters):
        count = int(parameters or 1)
        if final == b"K" and parameters in (b"", b"0"):
            self.rows[self.row] = self.rows[self.row][:self.column]
        elif final == b"H" and parameters == b"":
            pass  # Only ever before clearing the screen, which puts the cursor there too.
        elif final == b"C":
            self.column = min(self.column + count, self.columns - 1)
        elif final == b"D":
            self.column = max(self.column - count, 0)
        elif final == b"J" and parameters == b"2":
            self.rows, self.row, self.column = [[]], 0, 0
        else:
            raise AssertionError(f"the terminal was sent an unknown control: {final!r} with {parameters!r}")


# What a shell does for a job that it starts in the foreground, and then waits for. Without a shell in its session,
# the job's process group would be orphaned, and the system would never stop it.
SHELL = """
import os, signal, sys
reports = int(sys.argv[1])
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
job = os.fork()
if job == 0:
    os.close(reports)
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpid())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.execv(sys.argv[2], sys.argv[2:])
os.write(reports, b"%d\\n" % job)
while True:
    status = os.waitpid(job, os.WUNTRACED)[1]
    if os.WIFSTOPPED(status):
        os.write(reports, b"stopped\\n")
    else:
        sys.exit(os.waitstatus_to_exitcode(status) % 256)
"""


class Terminal:
    """A pseudo-terminal of the given size. Its settings are read from the side that the engine holds.

    With `shell` the engine runs as a job of a small shell, which reports on `stops` when the job stops; `job` is then
    the engine's process.
    """

    def __init__(self, columns=80, rows=24, shell=False):
        self.master, self.device = os.openpty()
        fcntl.ioctl(self.device, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.found = self.settings()
        self.screen = Screen(columns)
        self._lock = threading.Lock()
        self._reader = None
        self._ended = threading.Event()
        self.shell = shell
        self.job = None
        self.stops = None

    def settings(self):
        return termios.tcgetattr(self.device)

    def start(self, command, transcript, environment):
        """Runs the command as the leader of a session whose controlling terminal this is, as a shell would."""
        def take_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # The tests end some engines with a signal.

        if self.shell:
            reports, report_end = os.pipe()
            command = [sys.executable, "-c", SHELL, str(report_end), *command]
        process = subprocess.Popen(
            command, stdin=self.device, stdout=self.device, stderr=self.device, env=environment,
            start_new_session=True, preexec_fn=take_terminal, pass_fds=[report_end] if self.shell else [])
        if self.shell:
            os.close(report_end)
            self.stops = os.fdopen(reports)
            self.job = int(self.stops.readline())
        self._reader = threading.Thread(target=self._read, args=(transcript,), daemon=True)
        self._reader.start()
        return process

    def type(self, text):
        os.write(self.master, text.encode("latin-1"))

    def shows(self, line, column=None):
        """Waits until the cursor's row reads `line`, with the cursor in `column` when one is given."""
        def probe():
            with self._lock:
                return self.screen.line() == line and column in (None, self.screen.column)

        def seen():
            with self._lock:
                return f"{line!r} at {column}, but the row reads {self.screen.line()!r} at {self.screen.column}"

        wait_until(probe, seen)

    def above(self, count):
        with self._lock:
            return self.screen.above(count)

    def close(self):
        if self.job:
            with contextlib.suppress(ProcessLookupError):
                os.kill(self.job, signal.SIGKILL)
            self.stops.close()
        self._ended.set()
        if self._reader:
            self._reader.join()
        os.close(self.master)
        os.close(self.device)

    def _read(self, transcript):
        with open(transcript, "wb") as copy:
            while True:
                ending = self._ended.is_set()
                if select.select([self.master], [], [], 0 if ending else 0.05)[0]:
                    data = os.read(self.master, 65536)
                    copy.write(data)
                    copy.flush()
                    with self._lock:
                        self.screen.write(data)
                elif ending:
                    return
