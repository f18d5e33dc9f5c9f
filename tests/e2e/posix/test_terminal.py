"""The dedicated server on a terminal: an edit line with completion and history that the output leaves intact, every
line run whole or not at all, and the terminal's settings given back however the process ends. Lines that come through
a pipe run as typed ones do."""

import os
import re
import select
import signal
import termios
import threading
import time

import pytest

from harness.engine import PATIENCE, wait_until, whole_line
from harness.history import stored_history
from harness.terminal import Terminal
from peer.channel import MARKER, udp_socket

LFLAG = 3  # In what termios.tcgetattr returns.
UP, DOWN, HOME = "\x1b[A", "\x1b[B", "\x1b[H"
REFUSAL = r"Console line not run: it is longer than 510 characters\.\n"
BACKSPACE = "\x7f"
ANSWER_SECONDS = 2  # Far longer than a frame that works off a part of a long input takes.


def numbered_echoes(count, ending="\n"):
    return "".join(f"echo L{n:05d}{ending}" for n in range(count))


def echoed_numbers(engine):
    return [int(number) for number in re.findall(r"(?m)^L(\d{5})$", engine.output())]


def in_background(write, data):
    """Writes all of the data as the engine reads it, which may take longer than the pipe or terminal holds."""
    def write_all():
        view = memoryview(data)
        while view:
            view = view[write(view):]

    threading.Thread(target=write_all, daemon=True).start()


def edits_its_own_line(tty):
    return not tty.settings()[LFLAG] & (termios.ICANON | termios.ECHO)


def test_the_line_completes_recalls_and_stays_under_the_output(start):
    tty = Terminal(columns=40)
    engine = start(tty=tty)
    assert edits_its_own_line(tty)
    # The engine prints the start of this line before it has found the rest, which the edit line must not wipe out.
    wait_until(lambda: any(row.startswith("...detecting CPU, found ") for row in tty.above(1000)), "the whole line")

    tty.type("writeco\t")
    tty.shows("]\\writeconfig ", column=14)
    tty.type("x\r")
    engine.expect("Writing x.cfg")
    tty.shows("]", column=1)
    assert "]\\writeconfig x" in tty.above(3)

    # Printed text goes above what is being typed, which stays where it was.
    tty.type("ech")
    tty.shows("]ech", column=4)
    with udp_socket() as stranger:
        stranger.sendto(MARKER + b"rcon wrong echo hi", ("127.0.0.1", engine.port))
        engine.expect("Bad rcon from 127.0.0.1: echo hi")
    wait_until(lambda: any(row.startswith("Bad rcon from 127.0.0.1") for row in tty.above(3)), "the print")
    tty.shows("]ech", column=4)

    # 38 columns are left for the text: a longer line scrolls to keep the cursor in sight.
    typed = "echo " + "y" * 50
    tty.type(typed[3:])
    tty.shows("]" + typed[len(typed) - 37:], column=38)
    tty.type(HOME)
    tty.shows("]" + typed[:38], column=1)
    tty.type("\r")
    engine.expect("\n" + "y" * 50 + "\n")

    tty.type(UP)
    tty.shows("]" + typed[:38], column=1)
    tty.type(UP)
    tty.shows("]\\writeconfig x", column=15)
    tty.type(DOWN + DOWN)
    tty.shows("]", column=1)

    engine.quit()
    assert tty.settings() == tty.found


def test_every_line_finished_in_one_read_runs_whole_or_not_at_all(start):
    tty = Terminal(columns=40)
    engine = start(tty=tty)
    typed = "echo " + "A" * 395
    tty.type(typed)
    tty.shows("]" + typed[-37:], column=38)
    tty.type("\recho " + "B" * 150 + "; echo TAIL-RAN\r")
    engine.expect(whole_line("A" * 395))
    engine.expect(whole_line("B" * 150) + "TAIL-RAN\n")

    # Each recall brings 500 characters in 4 bytes: more lines than the console hands over at once.
    engine.send("echo " + "C" * 495)
    engine.expect(whole_line("C" * 495))
    tty.type((UP + "\r") * 12 + "echo recalled\r")
    engine.expect(whole_line("recalled"))
    assert len(re.findall(whole_line("C" * 495), engine.output())) == 13

    # The edit line takes 510 typed characters: it would run a longer line cut short, but runs what it shows once
    # edited back under the limit.
    tty.type("echo " + "D" * 506 + "\r" + "echo " + "E" * 505 + "\r")
    engine.expect(REFUSAL + r"(?:.*\n)*?" + whole_line("E" * 505))
    assert "DDD" not in engine.output()
    tty.type("echo " + "F" * 506 + BACKSPACE * 100 + "\r")
    engine.expect(whole_line("F" * 405))


def test_a_long_paste_runs_every_line_in_order(start):
    tty = Terminal()
    engine = start(tty=tty)
    count = 6000  # 72 KB, more than the command buffer holds.
    in_background(lambda data: os.write(tty.master, data), numbered_echoes(count, "\r").encode())
    engine.expect(whole_line(f"L{count - 1:05d}"))
    assert echoed_numbers(engine) == list(range(count))
    assert "overflow" not in engine.output()


def test_a_lone_escape_leaves_the_next_key_alone(start):
    tty = Terminal()
    engine = start(tty=tty)
    tty.type("echo lon\x1b")
    tty.shows("]echo lon", column=9)
    tty.type("e\x1bx\r")  # Alt and x, within one read, mean nothing.
    engine.expect(whole_line("lone"))

    # Keys that pile up in one read while the server is busy: Esc, or a sequence cut short, never swallows an Enter.
    tty.type("echo J1\x1b\recho J2\r")
    engine.expect(whole_line("J1") + r"(?:.*\n)*?" + whole_line("J2"))
    tty.type("echo J5\x1b[1\recho J6\r")
    engine.expect(whole_line("J5") + r"(?:.*\n)*?" + whole_line("J6"))


def test_piped_lines_run_as_typed_ones(start):
    engine = start()
    engine.send("/status")
    engine.send("\\status")
    engine.send("echo done")
    engine.expect(r"Server is not running\.\nServer is not running\.\n(?:.*\n)*?done\n")
    assert "Unknown command" not in engine.output()

    # Longer than what the engine reads at once, longer than a line, as long as a line, and many in one write.
    lines = ["echo " + "F" * 4190, "echo " + "G" * 506, "echo " + "H" * 505,
             *(f"echo {n} " + "I" * 290 for n in range(20))]
    engine.process.stdin.write(("\n".join(lines) + "\necho last\n").encode())
    engine.process.stdin.flush()
    engine.expect(REFUSAL + REFUSAL + r"(?:.*\n)*?" + whole_line("H" * 505))
    for n in range(20):
        engine.expect(whole_line(f"{n} " + "I" * 290))
    engine.expect(whole_line("last"))
    assert "FFF" not in engine.output() and "GGG" not in engine.output()

    # A terminal drops a NUL and keeps what follows: so does a pipe.
    engine.process.stdin.write(b"echo N-ONE\0junk\necho N-TWO\n")
    engine.process.stdin.flush()
    engine.expect(whole_line("N-ONEjunk") + whole_line("N-TWO"))


def test_a_long_pipe_runs_every_line_in_order_while_the_server_serves(start):
    engine = start("map yard", "echo serving")
    engine.expect("serving\n")
    # While the first line waits, the rest stays in the pipe: more than the command buffer holds, and a quit at its end.
    count = 8000
    text = "echo first; wait 100\n" + numbered_echoes(count) + "quit\n"
    in_background(lambda data: os.write(engine.process.stdin.fileno(), data), text.encode())
    engine.expect("first\n")

    deadline = time.monotonic() + PATIENCE
    for query in range(1000):
        # The server answers each address only so often.
        with udp_socket(f"127.0.0.{2 + query % 250}") as peer:
            peer.settimeout(ANSWER_SECONDS)
            peer.sendto(MARKER + b"getinfo", ("127.0.0.1", engine.port))
            try:
                assert peer.recv(2048).startswith(MARKER + b"infoResponse")
            except TimeoutError:
                assert f"L{count - 1:05d}\n" in engine.output(), "a frame took too long while the input waited"
        if engine.process.poll() is not None or time.monotonic() > deadline:
            break
        time.sleep(0.15)
    assert engine.process.wait(PATIENCE) == 0
    assert echoed_numbers(engine) == list(range(count))


@pytest.mark.parametrize("last", ["quit", "error"])
def test_the_history_outlives_the_process(start, last):
    engine = start(tty=Terminal(), developer=1)
    engine.send("echo first")
    engine.expect("first")
    # The file is written once a frame, and the program ends in the frame that runs the last of these lines.
    typed = [f"echo H{number:02d}" for number in range(40)] + [last]
    engine.tty.type("".join(line + "\r" for line in typed))
    assert engine.process.wait(PATIENCE) == (0 if last == "quit" else 1)
    assert stored_history(engine.game_dir / "vxhistory") == typed[::-1][:32]

    tty = Terminal()
    start(tty=tty)
    tty.type(UP * 33)
    tty.shows("]echo H09", column=9)


def test_an_idle_server_writes_the_history_before_it_waits_for_more(start):
    engine = start(tty=Terminal(), developer=1)
    engine.tty.type("echo waiting\r")
    engine.expect(whole_line("waiting"))
    stored = engine.game_dir / "vxhistory"
    wait_until(lambda: stored.exists() and stored_history(stored) == ["echo waiting"], "the line in the history file")


def test_the_history_is_written_into_its_game_folder_before_the_folder_changes(start):
    engine = start(tty=Terminal(), developer=1)
    engine.send("echo first")
    engine.expect("first")
    # The change runs in the frame that took its line, before that frame's end could write the file.
    engine.tty.type("echo A\rgame_restart other\r")
    engine.expect("execing default.cfg")
    engine.tty.type("echo B\rquit\r")
    assert engine.process.wait(PATIENCE) == 0
    assert stored_history(engine.home / "pelvar/vxhistory") == ["game_restart other", "echo A", "echo first"]
    assert stored_history(engine.home / "other/vxhistory") == ["quit", "echo B"]


ENDINGS = {
    "quit": (lambda engine: engine.send("quit"), 0),
    "a fatal error": (lambda engine: engine.send("error"), 1),
    "Control and C": (lambda engine: engine.tty.type("\x03"), 0),
    "SIGTERM": (lambda engine: engine.process.send_signal(signal.SIGTERM), 0),
    "a hang-up": (lambda engine: engine.process.send_signal(signal.SIGHUP), 0),
    "Control and backslash": (lambda engine: engine.tty.type("\x1c"), -signal.SIGQUIT),
    "an abort": (lambda engine: engine.process.send_signal(signal.SIGABRT), -signal.SIGABRT),
}


@pytest.mark.parametrize("end", ENDINGS.keys())
def test_the_terminal_is_given_back_however_the_process_ends(start, end):
    tty = Terminal()
    engine = start(tty=tty, developer=1)
    tty.type("half a line")
    tty.shows("]half a line")
    assert edits_its_own_line(tty)

    action, status = ENDINGS[end]
    action(engine)
    assert engine.process.wait(PATIENCE) == status
    assert tty.settings() == tty.found
    if end == "a fatal error":
        assert "Testing fatal error" in tty.above(2)


def test_a_stopped_server_gives_the_terminal_back_until_it_continues(start):
    tty = Terminal(shell=True)
    engine = start(tty=tty)
    tty.type("ech")
    tty.shows("]ech")

    tty.type("\x1a")  # Control and Z.
    wait_until(lambda: select.select([tty.stops], [], [], 0)[0], "the engine to stop")
    assert tty.stops.readline() == "stopped\n"
    assert tty.settings() == tty.found

    os.kill(tty.job, signal.SIGCONT)
    wait_until(lambda: edits_its_own_line(tty), "the engine to edit its line again")
    tty.shows("]ech", column=4)
    tty.type("o back\r")
    engine.expect(whole_line("back"))
    engine.quit()
    assert tty.settings() == tty.found
