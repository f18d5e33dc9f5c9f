"""Each restart and a dropped game, at the menu, while connecting or loading and in a game: the client gets back to a
game, with its log and its console working."""

import re
import socket

import pytest

from harness.client import DISCONNECTED, IN_GAME, await_state
from harness.engine import wait_until
from peer.channel import MARKER
from peer.relay import Relay

CONNECTING, AWAITING_GAMESTATE = 3, 5
# What the log shows of each.
COMMANDS = {
    "vid_restart": "----- R_Init -----\n",
    "snd_restart": "Sound initialization successful.\n",
    "game_restart pelvar": "configured\n",
    "disconnect": "",
    "error drop": "ERROR: Testing drop error\n",
}
LEAVING = ("game_restart pelvar", "disconnect", "error drop")


@pytest.fixture
def client(start, build, home):
    (home / "pelvar/autoexec.cfg").write_text("echo configured\n")
    return start(dedicated=0, developer=1, r_fullscreen=0, r_mode=3, sv_pure=0, vm_ui=0, vm_cgame=0, com_maxfps=30,
                 fs_steampath=build.path(build.folder / "tests/e2e/bare"))


class Stall(Relay):
    """Lets the handshake through, and nothing of the game that follows from the server."""

    def _forward(self, packet, way_out):
        if packet.startswith(MARKER) or way_out is self._back:
            super()._forward(packet, way_out)


def state(engine):
    return int(re.search(r"state: (\d+)", engine.run("clientinfo"))[1])


def into_a_game(engine):
    engine.send("devmap yard")
    await_state(engine, IN_GAME)
    assert "alive" in engine.run("echo alive")


@pytest.fixture
def silent():
    """A port where no server answers."""
    with socket.socket(type=socket.SOCK_DGRAM) as endpoint:
        endpoint.bind(("127.0.0.1", 0))
        yield endpoint.getsockname()[1]


@pytest.mark.parametrize("where", ["menu", "connecting", "loading", "game"])
def test_the_client_comes_back_to_a_game_from_each_restart(client, start, running, silent, tmp_path, where):
    stuck = {"connecting": (silent, CONNECTING)}
    if where == "loading":
        server = start("map yard", "echo serving", sv_pure=0, home=tmp_path / "server")
        server.expect("serving\n")
        stuck["loading"] = (running(Stall(server.port)).port, AWAITING_GAMESTATE)

    for command, shown in COMMANDS.items():
        if where in stuck:
            port, expected = stuck[where]
            client.run(f"connect 127.0.0.1:{port}")
            wait_until(lambda: state(client) == expected, f"state {expected}")
        elif where == "game":
            into_a_game(client)
        if command == "vid_restart":
            # It is ignored for half a second after a level has started.
            wait_until(lambda: shown in client.run(f"{command}; wait 5"), f"{command} to show {shown!r}")
        else:
            client.send(command)
            client.expect(re.escape(shown))
        if command in LEAVING:
            await_state(client, DISCONNECTED)
        elif where == "game":
            await_state(client, IN_GAME)  # The game goes on.
        into_a_game(client)
    client.quit()
