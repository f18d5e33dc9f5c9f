"""The dedicated server on a terminal: an edit line with completion and history that the output leaves intact, and
the terminal's settings given back however the process ends."""

import os
import select
import signal
import termios

import pytest

from harness.engine import PATIENCE, wait_until
from harness.terminal import Terminal
from peer.channel import MARKER, udp_socket

LFLAG = 3  # In what termios.tcgetattr returns.
UP, DOWN, HOME = "\x1b[A", "\x1b[B", "\x1b[H"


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


def test_the_history_outlives_the_process(start):
    engine = start(tty=Terminal())
    engine.send("echo first")
    engine.expect("first")
    engine.quit()

    tty = Terminal()
    start(tty=tty)
    tty.type(UP + UP)
    tty.shows("]echo first", column=11)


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
    engine.expect("\nback\n")
    engine.quit()
    assert tty.settings() == tty.found
