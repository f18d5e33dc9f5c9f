"""A player who connects over UDP and keeps playing in a thread of its own."""

import collections
import random
import select
import time

from .archives import pure_command
from .channel import MARKER, connect_packet, udp_socket
from .delta import UserCommand
from .session import NOT_ACTIVE, Download, Session
from .worker import Worker

PACKET_SECONDS = 0.02
RETRY_SECONDS = 0.5
REPEATED_MOVES = 4


class Client(Worker):
    """Connects to a port of this machine when entered, and stays until `disconnect`.

    `archives` are the files that it shows a pure server, with the modules' archive first. Unless it `plays`, it loads
    no level, as one that has to download first. A server counts connections by `host`, which may be any 127.x.x.x.
    """

    def __init__(self, port, name="Player", protocol=71, host="127.0.0.1", archives=(), plays=True, **userinfo):
        self.protocol = protocol
        self.archives = archives
        self.plays = plays
        self.userinfo = {"name": name, "snaps": 40, "rate": 90000, **userinfo}
        self.controls = {}  # Fields of the user commands, such as `forward`.
        self.printed = ""  # What the server has said without a connection.
        self.session = None

        self._host = host
        self._socket = udp_socket(host)
        self._moving = False
        self._server = ("127.0.0.1", port)
        self._port_value = random.randrange(1 << 16)
        self._nonce = random.randrange(1 << 31)
        self._challenge = None
        self._loaded = None
        self._moves = collections.deque(maxlen=REPEATED_MOVES)
        self._next_send = 0

    def enter_game(self):
        """Waits for a snapshot from inside the world, and returns it."""
        return self.wait_for_snapshot(lambda snapshot: not snapshot.flags & NOT_ACTIVE)

    def wait_for_snapshot(self, holds):
        def probe():
            snapshot = self.session and self.session.snapshot
            return snapshot if snapshot and holds(snapshot) else None

        return self.wait(probe, lambda: f"a snapshot after {self.session and self.session.snapshot} {self.printed}")

    def commands(self, prefix=""):
        """The server's reliable commands so far."""
        with self.lock:
            return [text for text in self.session.server_commands.values() if text.startswith(prefix)]

    def wait_for_command(self, prefix):
        return self.wait(lambda: self.session and self.commands(prefix), f"the command {prefix!r}")[-1]

    def command(self, *texts):
        """Sends reliable commands, and waits until the server has run them."""
        with self.lock:
            last = max(map(self.session.queue, texts))
        self.wait(lambda: self.session.acknowledged >= last, f"the acknowledgement of {texts}")

    def download(self, path):
        self.wait(lambda: self.session and self.session.gamestate, "the gamestate")
        with self.lock:
            self.session.download = download = Download()
            self.session.queue(f"download {path}")
        self.wait(lambda: download.done, lambda: f"block {download.blocks} of {path}")
        return download

    def disconnect(self):
        self.command("disconnect")

    def change_port(self):
        """Sends from another port from now on, as behind a router that has given the player a new one."""
        with self.lock:
            self._moving = True

    def step(self):
        if self._moving:
            self._socket.close()
            self._socket, self._moving = udp_socket(self._host), False
        is_readable = select.select([self._socket], [], [], max(self._next_send - time.monotonic(), 0))[0]
        with self.lock:
            if is_readable:
                self._receive(self._socket.recv(65536))
            if time.monotonic() >= self._next_send:
                for packet in self._packets():
                    self._socket.sendto(packet, self._server)
                self._next_send = time.monotonic() + (PACKET_SECONDS if self.session else RETRY_SECONDS)

    def close(self):
        self._socket.close()

    def _receive(self, packet):
        if not packet.startswith(MARKER):
            return self.session and self.session.receive(packet)
        text = packet[len(MARKER):].decode("latin-1")
        word, *arguments = text.split()
        if word == "print":
            self.printed += text.removeprefix("print\n")
        elif word == "challengeResponse" and self._challenge is None:
            assert arguments[1:] == [str(self._nonce), "71"]
            self._challenge, self._next_send = int(arguments[0]), 0
        elif word == "connectResponse" and not self.session:
            assert arguments == [str(self._challenge)]
            self.session, self._next_send = Session(self._port_value, self._challenge, self.protocol == 68), 0

    def _packets(self):
        if self.session:
            return self.session.packets(self._play() if self.plays and self.session.gamestate else ())
        if self._challenge is None:
            return [MARKER + f"getchallenge {self._nonce}".encode()]
        pairs = self.userinfo | {"protocol": self.protocol, "zxport": self._port_value, "challenge": self._challenge}
        return [connect_packet("".join(f"\\{key}\\{value}" for key, value in pairs.items()))]

    def _play(self):
        """Adds a user command, on the clock of the newest snapshot."""
        session = self.session
        if self._loaded is not session.gamestate:
            self._loaded = session.gamestate
            self._moves.clear()
            if self.archives:
                session.queue(pure_command(session.server_id, session.gamestate.feed, self.archives))
        # Until the server has seen this level's first packet, its snapshots carry the old level's time too.
        is_timed = session.snapshot and not session.snapshot.flags & NOT_ACTIVE
        self._moves.append(UserCommand(session.snapshot.time if is_timed else 0, **self.controls))
        return list(self._moves)
