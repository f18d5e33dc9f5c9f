"""Starting an engine, typing into its console and waiting for what it prints, alike on both targets."""

import re
import socket
import subprocess
import time
import uuid
from pathlib import Path

PATIENCE = 90  # Seconds. Only a failing test waits this long.
SAMPLE = Path(__file__).resolve().parents[3] / "build/sample"
CONSOLE_OUTPUT = 100  # The identifier of the console window's text.


class Build:
    def __init__(self, folder):
        self.folder = folder.resolve()
        self.is_windows = (self.folder / "vexor.exe").exists()

    def program(self, name):
        """The command that runs a program of this build, given by its path below the folder."""
        return ["wine", f"{self.folder / name}.exe"] if self.is_windows else [str(self.folder / name)]

    def path(self, path):
        """A path as the engine names it."""
        return "Z:" + str(path).replace("/", "\\") if self.is_windows else str(path)


def without_colours(text):
    return re.sub(r"\^[^\n\r^]", "", text)


def wait_until(probe, what, patience=PATIENCE):
    """Returns the first true result of `probe`. `what` is a text, or a function that makes one, for the failure."""
    deadline = time.monotonic() + patience
    while not (result := probe()):
        assert time.monotonic() < deadline, f"gave up waiting for {what() if callable(what) else what}"
        time.sleep(0.01)
    return result


def whole_line(text):
    """A pattern for a printed line that holds the text and nothing more."""
    return f"(?m:^){text}\n"


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class ConsoleWindow:
    """The Windows console window with the given title, worked through harness/console_driver.cpp."""

    def __init__(self, build, title):
        self.driver = subprocess.Popen([*build.program("tests/e2e/console_driver"), title],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def ask(self, request):
        self.driver.stdin.write(request.encode("latin-1") + b"\n")
        self.driver.stdin.flush()
        return self.driver.stdout.read(int(self.driver.stdout.readline())).decode("latin-1")

    def type(self, text, at_once=False):
        """Types into the input field; "\\r" is Enter. What is typed `at_once` is all queued before the engine reads any."""
        self.ask(f"{'burst' if at_once else 'type'} {text}")

    def control_text(self, identifier):
        return self.ask(f"read {identifier}")

    def close(self):
        self.ask("close")

    def release(self):
        self.driver.kill()
        self.driver.communicate()


class Engine:
    """A running engine: a dedicated server on a loopback port of its own unless `variables` say otherwise.

    Each of `commands` becomes a "+" line; a variable given as None is left at the engine's default. A command may
    also be a function that makes the line from where its "+" stands in the command line, for tests of the command
    line's limits, which the others keep within. With `ready` it has finished starting when the constructor returns.
    With a `tty` (a harness.terminal.Terminal) the engine runs on that terminal in place of pipes.
    """

    def __init__(self, build, home, *commands, ready=True, base=SAMPLE, environment=None, tty=None, **variables):
        self.build = build
        self.home = Path(home)
        self.port = variables.get("net_port") or free_port()
        variables = {"dedicated": 1, "fs_basepath": build.path(base), "fs_homepath": build.path(home), "logfile": 2,
                     "net_enabled": 1, "net_ip": "127.0.0.1", "net_port": self.port, "com_hunkMegs": 128, **variables}
        variables = {name: value for name, value in variables.items() if value is not None}
        self.game_dir = self.home / (variables.get("fs_game", "pelvar") or "basevx")
        self.game_dir.mkdir(parents=True, exist_ok=True)

        title = uuid.uuid4().hex[:12]
        lines = [f"con_title {title}", *(f"set {name} {value}" for name, value in variables.items()), *commands]
        words = []
        for line in lines:
            at = len(" ".join([*words, ""]))  # where the line's "+" stands, after the blank that parts it
            words += f"+{line(at) if callable(line) else line}".split()
        assert any(map(callable, lines)) or len(lines) <= 32 and len(" ".join(words)) < 1000, \
            "the engine would cut this command line"

        # On Windows nothing goes to standard output, and the log begins only part of the way through start-up. On a
        # terminal the output is mixed with the edit line.
        self.terminal = self.home / f"terminal-{title}.txt"
        self.log = self.game_dir / "zxconsole.log" if build.is_windows or tty else self.terminal
        self.log.unlink(missing_ok=True)
        self.seen = 0
        self.tty = tty
        command = [*build.program("vexor"), *words]
        if tty:
            self.process = tty.start(command, self.terminal, environment)
        else:
            with self.terminal.open("wb") as terminal:
                self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=terminal,
                                                stderr=subprocess.STDOUT, env=environment)
        self.window = ConsoleWindow(build, title) if build.is_windows else None
        try:
            if ready:
                self.expect("Working directory: .*\n")
        except BaseException:
            self.kill()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.kill()
        report = self.terminal.read_text("latin-1")
        assert not re.search("Sanitizer|runtime error:", report), report[-8000:]

    def kill(self):
        self.process.kill()
        self.process.wait()
        if self.tty:
            self.tty.close()
            self.tty = None
        if self.window:
            self.window.release()
            self.window = None

    def output(self):
        """Everything printed so far, without colour escapes."""
        return without_colours(self.log.read_text("latin-1")) if self.log.exists() else ""

    def console_text(self):
        """What the system console shows: its window's text on Windows, else what went to the terminal."""
        if self.window:
            return self.window.control_text(CONSOLE_OUTPUT).replace("\r\n", "\n")
        return self.terminal.read_text("latin-1")

    def expect(self, pattern, patience=PATIENCE):
        """Waits for a match of the regular expression after the previous one, and returns it."""
        def probe():
            ended = self.process.poll() is not None
            match = re.compile(pattern).search(self.output(), self.seen)
            assert match or not ended, f"the engine ended without printing {pattern!r}:\n{self.output()[-6000:]}"
            return match

        match = wait_until(probe, lambda: f"{pattern!r} in:\n{self.output()[-6000:]}\n{self.fatal_error()}", patience)
        self.seen = match.end()
        return match

    def send(self, line):
        """Types a line into the system console."""
        if self.window:
            self.window.type(line + "\r")
        elif self.tty:
            self.tty.type("\x15" + line + "\r")  # Control and U empties the line first.
        else:
            self.process.stdin.write(line.encode("latin-1") + b"\n")
            self.process.stdin.flush()

    def run(self, line):
        """Runs a line and returns what was printed meanwhile. A line that raises an error needs `send` instead."""
        mark = uuid.uuid4().hex[:8]
        self.send(f"echo <{mark}; {line}; echo {mark}>")
        return self.expect(f"(?s)<{mark}\n(.*){mark}>\n")[1]

    def variable(self, name):
        return re.search(f'(?i)"{name}" is:"(.*?)"', self.run(f"print {name}"))[1]

    def fatal_error(self):
        """The text in the console window's error field; empty when there is none."""
        return self.window.control_text(10) if self.window else ""

    def expect_fatal_error(self, text):
        """Waits until the engine has shown the text and has ended as a failure."""
        if self.window:
            assert text in wait_until(self.fatal_error, "the error form")
            self.window.close()
        else:
            self.expect(re.escape(text))
        assert self.process.wait(PATIENCE) == 1

    def quit(self):
        self.send("quit")
        assert self.process.wait(PATIENCE) == 0, self.terminal.read_text("latin-1")[-6000:]
