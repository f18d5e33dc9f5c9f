"""Each restart and a dropped game, from the menu, while connecting and in a game: the client gets back to a game."""

import re
import socket

import pytest

from harness.client import DISCONNECTED, IN_GAME, await_state
from harness.engine import wait_until

CONNECTING = 3
# What the log shows of each. The rest of a line that restarts the game runs while the log is off.
COMMANDS = {
    "vid_restart": "----- R_Init -----\n",
    "snd_restart": "Sound initialization successful.\n",
    "game_restart pelvar": "configured\n",
    "disconnect": "",
    "error drop": "ERROR: Testing drop error\n",
}


@pytest.fixture
def client(start, build, home):
    # A game restart puts every variable back to its default, and the log would stop.
    (home / "pelvar/autoexec.cfg").write_text("set logfile 2\necho configured\n")
    return start(dedicated=0, developer=1, r_fullscreen=0, r_mode=3, sv_pure=0, vm_ui=0, vm_cgame=0, com_maxfps=30,
                 fs_steampath=build.path(build.folder / "tests/e2e/bare"))


def state(engine):
    return int(re.search(r"state: (\d+)", engine.run("clientinfo"))[1])


def into_a_game(engine):
    engine.send("devmap yard")
    await_state(engine, IN_GAME)
    assert "alive" in engine.run("echo alive")


@pytest.mark.parametrize("where", ["menu", "connecting", "game"])
def test_the_client_comes_back_to_a_game_from_each_restart(client, where):
    with socket.socket(type=socket.SOCK_DGRAM) as silent:  # A server that never answers.
        silent.bind(("127.0.0.1", 0))
        for command, shown in COMMANDS.items():
            if where == "connecting":
                client.run(f"connect 127.0.0.1:{silent.getsockname()[1]}")
                wait_until(lambda: state(client) == CONNECTING, "the client to ask for a challenge")
            elif where == "game":
                into_a_game(client)
            if command == "vid_restart":
                # It is ignored for half a second after a level has started.
                wait_until(lambda: shown in client.run(f"{command}; wait 5"), f"{command} to show {shown!r}")
            else:
                client.send(command)
                client.expect(re.escape(shown))
            if command in ("disconnect", "error drop"):
                await_state(client, DISCONNECTED)
            into_a_game(client)
    client.quit()
