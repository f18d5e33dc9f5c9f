"""A server of a test's own making, for one real client: it says what the test tells it, and whatever it likes."""

import select
import struct
import time

from .channel import MARKER, udp_socket
from .message import Reader, Writer
from .session import CLIENT_COMMAND, CLIENT_END, CONFIGSTRING, DOWNLOAD, GAMESTATE, SERVER_COMMAND, SERVER_END
from .session import SNAPSHOT
from .worker import Worker

CHALLENGE = 0x2468ACE
MESSAGE_SECONDS = 0.05
SNAPSHOT_MSEC = 50
NO_ENTITY = 1023


def info(**pairs):
    return "".join(f"\\{key}\\{value}" for key, value in pairs.items())


class Server(Worker):
    """Takes the first client that connects, sends it one gamestate of `configstrings` and then a snapshot of an empty
    world every 50 ms, with the commands that `say` has queued. `greeting` goes to it as a connectionless "print"
    before the challenge. A "download" request is answered with the refusal `refusal`.
    """

    def __init__(self, configstrings, greeting=None, refusal="File not found."):
        self.configstrings = configstrings
        self.greeting = greeting
        self.refusal = refusal
        self.client_commands = []  # As the client sent them, in order.
        self._socket = udp_socket()
        self.port = self._socket.getsockname()[1]
        self._client = None
        self._sent = 0  # The sequence number of the last message.
        self._received = 0
        self._commands = []  # The server commands, the first of which has the number 1.
        self._acknowledged = 0  # The last server command that the client has.
        self._executed = 0  # The last client command read.
        self._gamestate_sent = False
        self._refusing = False
        self._time = 1000
        self._next_send = 0

    def say(self, *texts):
        with self.lock:
            self._commands += texts

    def step(self):
        wait = max(self._next_send - time.monotonic(), 0) if self._client else MESSAGE_SECONDS
        if select.select([self._socket], [], [], wait)[0]:
            packet, sender = self._socket.recvfrom(65536)
            with self.lock:
                self._receive(packet, sender)
        if self._client and time.monotonic() >= self._next_send:
            with self.lock:
                self._send()
            self._next_send = time.monotonic() + MESSAGE_SECONDS

    def close(self):
        self._socket.close()

    def _receive(self, packet, sender):
        if packet.startswith(MARKER):
            words = packet[len(MARKER):].split()
            if words[0] == b"getchallenge":
                if self.greeting:
                    self._socket.sendto(MARKER + b"print\n" + self.greeting.encode("latin-1"), sender)
                self._socket.sendto(MARKER + b"challengeResponse %d %s 71" % (CHALLENGE, words[1]), sender)
            elif words[0] == b"connect" and not self._client:
                self._client = sender
                self._socket.sendto(MARKER + b"connectResponse %d" % CHALLENGE, sender)
            return
        sequence, = struct.unpack_from("<I", packet)
        if sender != self._client or sequence <= self._received:
            return
        self._received = sequence
        reader = Reader(packet[10:])  # After the sequence, the port value and the checksum.
        reader.long(), reader.long()
        self._acknowledged = reader.long()
        # The user commands that may follow are of no interest.
        for operation in iter(reader.byte, CLIENT_END):
            if operation != CLIENT_COMMAND:
                break
            number, text = reader.long(), reader.string()
            if number > self._executed:
                self._executed = number
                self.client_commands.append(text)
                self._refusing |= text.startswith("download ")

    def _send(self):
        writer = Writer()
        writer.bits(self._executed, 32)
        for number in range(self._acknowledged + 1, len(self._commands) + 1):
            writer.bits(SERVER_COMMAND, 8)
            writer.bits(number, 32)
            writer.string(self._commands[number - 1])
        if not self._gamestate_sent:
            self._write_gamestate(writer)
        elif self._refusing:
            self._refusing = False
            writer.bits(DOWNLOAD, 8)
            writer.bits(0, 16)
            writer.bits(-1, 32)
            writer.string(self.refusal)
        else:
            self._write_snapshot(writer)
        writer.bits(SERVER_END, 8)

        self._sent += 1
        checksum = (CHALLENGE ^ CHALLENGE * self._sent) & 0xFFFFFFFF
        self._socket.sendto(struct.pack("<II", self._sent, checksum) + bytes(writer), self._client)

    def _write_gamestate(self, writer):
        self._gamestate_sent = True
        writer.bits(GAMESTATE, 8)
        writer.bits(len(self._commands), 32)
        for index, text in self.configstrings.items():
            writer.bits(CONFIGSTRING, 8)
            writer.bits(index, 16)
            writer.string(text)
        writer.bits(SERVER_END, 8)
        writer.bits(0, 32)  # The client's number.
        writer.bits(0, 32)  # The checksum feed.

    def _write_snapshot(self, writer):
        self._time += SNAPSHOT_MSEC
        writer.bits(SNAPSHOT, 8)
        writer.bits(self._time, 32)
        for value in (0, 0, 0):  # Not a delta, no flags, no area mask.
            writer.bits(value, 8)
        writer.bits(0, 8)  # The player state: no field changed from zero.
        writer.flag(0)  # Nor any of its arrays.
        writer.bits(NO_ENTITY, 10)
