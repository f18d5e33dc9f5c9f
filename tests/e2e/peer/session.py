"""What a client knows of one connection: it reads the server's messages and writes its own. It has no socket."""

import re
from dataclasses import dataclass, field

from . import delta
from .channel import Channel, scramble
from .message import Reader, Writer, as_transmitted

NOP, GAMESTATE, CONFIGSTRING, BASELINE, SERVER_COMMAND, DOWNLOAD, SNAPSHOT, SERVER_END = range(1, 9)
MOVE, MOVE_NO_DELTA, CLIENT_COMMAND, CLIENT_END = range(2, 6)
RATE_DELAYED, NOT_ACTIVE, LEVEL_PARITY = 1, 2, 4
NO_ENTITY = 1023


def parse_info(text):
    words = text.split("\\")[1:]
    return dict(zip(words[::2], words[1::2]))


@dataclass
class Snapshot:
    sequence: int
    time: int
    is_delta: bool
    flags: int
    hidden_areas: int
    player: dict
    entities: dict  # By number.


@dataclass
class Gamestate:
    configstrings: dict = field(default_factory=dict)  # Kept up to date.
    baselines: dict = field(default_factory=dict)
    client_number: int = 0
    feed: int = 0
    snapshots: dict = field(default_factory=dict)  # All of this level, by sequence number.


@dataclass
class Download:
    size: int = None
    data: bytearray = field(default_factory=bytearray)
    blocks: int = 0
    repeated_blocks: int = 0
    refusal: str = None
    done: bool = False


class Session:
    def __init__(self, port_value, challenge, legacy):
        self.channel = Channel(port_value, challenge, legacy)
        self.gamestate = None
        self.snapshot = None  # The newest.
        self.download = None
        self.server_commands = {0: ""}  # By number, as is the next.
        self.client_commands = {0: ""}
        self.acknowledged = 0  # The last client command that the server has run.
        self._last_server_command = 0
        self._long_string = ""

    @property
    def system_info(self):
        return parse_info(self.gamestate.configstrings[1]) if self.gamestate else {}

    @property
    def server_id(self):
        return int(self.system_info.get("sv_serverid", 0))

    def queue(self, text):
        """Adds a reliable command, and returns its number."""
        self.client_commands[len(self.client_commands)] = as_transmitted(text)
        return len(self.client_commands) - 1

    def packets(self, user_commands=()):
        """The next message, with the reliable commands that are still unacknowledged."""
        server_id, received = self.server_id, self.channel.received
        key_text = self.server_commands.get(self._last_server_command, "")
        writer = Writer()
        for value in (server_id, received, self._last_server_command):
            writer.bits(value, 32)
        for number in range(self.acknowledged + 1, len(self.client_commands)):
            writer.bits(CLIENT_COMMAND, 8)
            writer.bits(number, 32)
            writer.string(self.client_commands[number])
        if user_commands:
            writer.bits(MOVE if self.snapshot and self.snapshot.sequence == received else MOVE_NO_DELTA, 8)
            writer.bits(len(user_commands), 8)
            key = delta.user_command_key(self.gamestate.feed, received, key_text)
            for old, new in zip([delta.UserCommand(), *user_commands], user_commands):
                delta.write_user_command(writer, key, old, new)
        writer.bits(CLIENT_END, 8)

        message = bytes(writer)
        if self.channel.legacy:
            message = scramble(message, 12, self.channel.challenge ^ server_id ^ received, key_text)
        return self.channel.packets(message)

    def receive(self, packet):
        if not (message := self.channel.accept(packet)):
            return
        self.acknowledged = Reader(message[:8]).long()
        if self.channel.legacy:
            key = self.channel.challenge ^ self.channel.received
            message = scramble(message, 4, key, self.client_commands[self.acknowledged])
        reader = Reader(message)
        reader.long()
        readers = {NOP: lambda _: None, GAMESTATE: self._read_gamestate, SERVER_COMMAND: self._read_command,
                   DOWNLOAD: self._read_download, SNAPSHOT: self._read_snapshot}
        for operation in iter(reader.byte, SERVER_END):
            readers[operation](reader)

    def _read_command(self, reader):
        number, text = reader.long(), reader.string()
        if number <= self._last_server_command:
            assert self.server_commands[number] == text, "a command changed between two messages"
            return
        assert number == self._last_server_command + 1, "a command was skipped"
        self._last_server_command = number
        self.server_commands[number] = text
        if match := re.fullmatch(r'(?s)(cs|bcs[012]) (\d+) "(.*)"', text):
            kind, index, piece = match.groups()
            self._long_string = piece if kind in ("cs", "bcs0") else self._long_string + piece
            if kind in ("cs", "bcs2") and self.gamestate:
                self.gamestate.configstrings[int(index)] = self._long_string

    def _read_gamestate(self, reader):
        assert reader.long() == self._last_server_command
        state = Gamestate()
        for operation in iter(reader.byte, SERVER_END):
            if operation == CONFIGSTRING:
                index = reader.bits(16)
                state.configstrings[index] = reader.string()
            else:
                assert operation == BASELINE
                number = reader.bits(10)
                state.baselines[number] = delta.read_entity(reader, delta.BLANK_ENTITY)
        state.client_number, state.feed = reader.long(), reader.long()
        self.gamestate, self.snapshot = state, None

    def _read_snapshot(self, reader):
        sequence = self.channel.received
        level = self.gamestate or Gamestate()
        time, age, flags = reader.long(), reader.byte(), reader.byte()
        hidden_areas = int.from_bytes(reader.bytes(reader.byte()), "little")
        assert not age or sequence - age in level.snapshots, "a delta from a snapshot that was never acknowledged"
        base = level.snapshots[sequence - age] if age else None
        player = delta.read_player(reader, base.player if base else delta.BLANK_PLAYER)
        entities = dict(base.entities) if base else {}
        for number in iter(lambda: reader.bits(10), NO_ENTITY):
            known = entities.pop(number, None) or level.baselines.get(number, delta.BLANK_ENTITY)
            if state := delta.read_entity(reader, known):
                entities[number] = state
        self.snapshot = level.snapshots[sequence] = Snapshot(sequence, time, age > 0, flags, hidden_areas, player,
                                                             entities)

    def _read_download(self, reader):
        download = self.download
        block = reader.bits(16)
        # The size comes with the first block only, and not when the 16 bits come round again.
        if block == 0 and download.blocks < 0x8000:
            download.size = reader.long()
            if download.size < 0:
                download.refusal, download.done = reader.string(), True
                return
        data = reader.bytes(reader.bits(16))
        if block != download.blocks & 0xFFFF:
            download.repeated_blocks += block < download.blocks
            return
        self.queue(f"nextdl {download.blocks}")
        download.blocks += 1
        download.data += data
        download.done = not data
