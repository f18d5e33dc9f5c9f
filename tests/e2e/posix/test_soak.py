"""A dedicated server with bots, played on for a while: players come and go over a bad line, the level changes and
restarts, and junk arrives at every port. Afterwards it holds as many blocks, bytes of hunk and handles as before.

It lasts about a minute. For the long run under sanitizers, give its length in seconds:

    VEXOR_SOAK_SECONDS=1200 /usr/bin/python3 -m pytest tests/e2e/posix/test_soak.py --build build/sanitize
"""

import collections
import os
import random
import re
import select
import struct
import time
from contextlib import ExitStack

from harness.client import CLIENT, DISCONNECTED, await_state, join_game, reconnect
from harness.engine import Engine, wait_until
from peer.channel import MARKER, connect_packet, udp_socket
from peer.client import Client
from peer.relay import Relay
from peer.worker import Worker

SECONDS = float(os.environ.get("VEXOR_SOAK_SECONDS", 60))
BOTS = {"Ada": "ada 2", "Brick": "brick 4"}
BAD_LINE = {"loss": 0.1, "repeats": 0.1, "reordering": 0.1}
# What the server does while the players are in; the last one drops them all.
LEVEL_CHANGES = ["map yard", "map_restart 0", "killserver; map yard"]
CLIENT_RESTARTS = ["vid_restart", "snd_restart", ""]
WORDS = ["getchallenge", "getinfo", "getstatus", "connect", "rcon", "ipAuthorize", "disconnect", "print",
         "challengeResponse", "connectResponse", "infoResponse", "statusResponse"]


def junk_packet(chance):
    """Something that a stranger might send: noise, a broken query or a channel message from nobody."""
    noise = chance.randbytes(chance.randrange(40))
    return chance.choice([
        lambda: chance.randbytes(chance.randrange(1, 1400)),
        lambda: MARKER + chance.choice(WORDS).encode() + b" " + noise,
        lambda: MARKER + f"{chance.choice(WORDS)} {chance.randrange(-1 << 31, 1 << 31)} \\name\\x".encode(),
        lambda: connect_packet("\\" * chance.randrange(3) + noise.decode("latin-1")),
        lambda: struct.pack("<IHI", chance.getrandbits(32), chance.getrandbits(16), chance.getrandbits(32)) + noise,
        lambda: struct.pack("<IIHH", chance.getrandbits(32) | 1 << 31, 0, chance.getrandbits(16), 1300) + noise,
        lambda: bytes(chance.choice([0, 1, 3, 4, 5, 8, 20000])),
    ])()


class Junk(Worker):
    """Sends junk to each of `ports` from several addresses, and reads whatever comes back."""

    def __init__(self, ports, seed=3):
        self.ports = ports
        self.sent = 0
        self._chance = random.Random(seed)
        self._sockets = [udp_socket(f"127.0.0.{host}") for host in (1, 5, 6)]

    def step(self):
        for endpoint in select.select(self._sockets, [], [], 0.004)[0]:
            endpoint.recv(65536)
        with self.lock:
            port = self._chance.choice(self.ports)
        self._chance.choice(self._sockets).sendto(junk_packet(self._chance), ("127.0.0.1", port))
        self.sent += 1

    def close(self):
        for endpoint in self._sockets:
            endpoint.close()


def census(server):
    """What must not grow, taken with no level loaded: the zones' blocks by owner, the hunk in use, the engine's open
    files, the process's descriptors and the variables, whose names take blocks. During play the bot library's share
    of the zone rises and falls."""
    server.run("killserver")
    report = server.run("meminfo all")
    tags = re.findall(r"(?m)^block:\S+ +size: +\d+ +tag: (\S+)", report)
    counts = collections.Counter(f"{tag} blocks" for tag in tags if tag != "FREE")
    counts["hunk bytes"] = int(re.search(r"(\d+) total hunk in use", report)[1])
    counts["open files"] = len(server.run("lsof").splitlines())
    counts["descriptors"] = len(os.listdir(f"/proc/{server.process.pid}/fd"))
    counts.update(f"variable {name}" for name in re.findall(r'(?m)^[^"\n]*?(\S+) "', server.run("cvarlist")))
    server.send("map yard")
    server.expect("AAS initialized.\n")
    add_missing_bots(server)
    return counts


def players(server):
    return re.findall(r"(?m)^ *\d+ +-?\d+ +\d+ (\S+) ", server.run("status"))


def add_missing_bots(server):
    for name, arguments in BOTS.items():
        if name not in players(server):
            server.run(f"addbot {arguments}")
    wait_until(lambda: set(BOTS) <= set(players(server)), lambda: f"the bots in {players(server)}")


def chat(server, client, text):
    """The client's command reaches the game."""
    client.send(f"say {text}")
    server.expect(f"say: [^\n]*: {text}\n")


def play_a_round(number, server, build, home, running, junk):
    # A relay serves one client.
    relay, far_relay = (running(Relay(server.port, host=f"127.0.0.{host}", seed=number, **BAD_LINE)) for host in (2, 3))
    name = f"Soak{number}"
    with Engine(build, home / "client", f"connect 127.0.0.1:{relay.port}", "echo started", name=name, cl_timeout=8,
                **CLIENT) as client:
        with junk.lock:
            junk.ports.append(client.port)
        far = running(Client(far_relay.port, f"Far{number}"))
        near = running(Client(server.port, f"Near{number}", host="127.0.0.4"))
        far.enter_game(), near.enter_game()
        failed_joins = join_game(client)
        far.controls = near.controls = {"forward": 127, "buttons": 1}
        chat(server, client, f"joined{number}")

        if restart := CLIENT_RESTARTS[number % len(CLIENT_RESTARTS)]:
            # A video restart is ignored for half a second after a level has started.
            wait_until(lambda: "CL_InitCGame" in client.run(f"{restart}; wait 20"), restart)
            chat(server, client, f"restarted{number}")

        level = LEVEL_CHANGES[number % len(LEVEL_CHANGES)]
        peers = {peer: peer.session.server_id for peer in (far, near)}
        server.send(level)
        if level.startswith("killserver"):
            # The server's last word may be lost, and then the client gives up on it.
            near.wait_for_command("disconnect")
            await_state(client, DISCONNECTED)
            server.expect("AAS initialized.\n")
            reconnect(client)
        else:
            for peer, server_id in peers.items():
                peer.wait(lambda: peer.session.server_id != server_id, f"{peer.userinfo['name']} to see {level}")
                peer.enter_game()
        failed_joins += join_game(client)
        chat(server, client, f"changed{number}")

        # One of each kind says goodbye; the others fall silent.
        if not level.startswith("killserver"):
            near.disconnect()
        if number % 2:
            client.send("disconnect")
            await_state(client, DISCONNECTED)
        with junk.lock:
            junk.ports.remove(client.port)
    # Leaving the block has ended the client, and leaving the round ends the relay and the peers.
    return failed_joins


def only_bots(server):
    wait_until(lambda: sorted(players(server)) == sorted(BOTS), lambda: f"only the bots in {players(server)}")


def test_the_server_outlasts_players_levels_restarts_and_junk(start, build, home):
    # The collision code makes its variable at the first trace into a curve, which may come in any round.
    server = start("map yard", "echo serving", sv_pure=0, bot_enable=1, sv_lanForceRate=0, sv_timeout=4,
                   sv_floodProtect=0, r_debugSurfaceUpdate=1, home=home / "server")
    server.expect("serving\n")
    add_missing_bots(server)
    end = time.monotonic() + SECONDS

    failed_joins = 0

    def play(number):
        nonlocal failed_joins
        with ExitStack() as workers:
            failed_joins += play_a_round(number, server, build, home, workers.enter_context, junk)
        add_missing_bots(server)

    with Junk([server.port]) as junk:
        play(0)  # It leaves what lasts, such as the variables that a player's arrival makes.
        only_bots(server)
        before = census(server)
        assert before["SMALL blocks"] and before["PACK blocks"] and before["open files"] and before["variable sv_pure"]
        number = 1
        while number <= len(LEVEL_CHANGES) or time.monotonic() < end:
            play(number)
            number += 1
        only_bots(server)
        after = census(server)
    summary = {key: value for key, value in sorted(before.items()) if not key.startswith("variable ")}
    print(f"{number} rounds, {failed_joins} failed joins, {sum(before.values()) - sum(summary.values())} variables,",
          summary)
    changes = {key: (before[key], after[key]) for key in before.keys() | after.keys() if before[key] != after[key]}
    assert not changes, f"after {number} rounds, from before to after: {changes}"
    # A join fails only when the line loses or holds back every packet of its first seconds.
    assert failed_joins <= number // 10, f"{failed_joins} failed joins in {number} rounds"
    assert junk.sent > 1000
    assert "ERROR:" not in server.output()
    server.quit()
