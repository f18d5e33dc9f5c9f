"""The client's end of a channel, and connectionless packets."""

import itertools
import socket
import struct

from .huffman import compress

MARKER = b"\xff" * 4
FRAGMENT_FLAG = 1 << 31
FRAGMENT_BYTES = 1300


def connect_packet(userinfo):
    return MARKER + b"connect " + compress(f'"{userinfo}"'.encode("latin-1"))


def udp_socket(host="127.0.0.1"):
    endpoint = socket.socket(type=socket.SOCK_DGRAM)
    endpoint.bind((host, 0))
    return endpoint


def scramble(message, start, key, text):
    """The legacy protocol's encoding, which is its own inverse."""
    result = bytearray(message)
    for index, character in zip(range(start, len(result)), itertools.cycle(text.encode() or b"\0")):
        key ^= character << index % 2
        result[index] ^= key & 0xFF
    return bytes(result)


class Channel:
    def __init__(self, port_value, challenge, legacy):
        self.port_value = port_value
        self.challenge = challenge
        self.legacy = legacy
        self.sent = 0  # The sequence number of the last message, as is the next.
        self.received = 0
        self.partial = (0, b"")  # The sequence number of a long message, and as much as has come.

    def _checksum(self, sequence):
        return b"" if self.legacy else struct.pack("<I", (self.challenge ^ self.challenge * sequence) & 0xFFFFFFFF)

    def packets(self, message):
        self.sent += 1
        header = struct.pack("<H", self.port_value) + self._checksum(self.sent)
        if len(message) < FRAGMENT_BYTES:
            return [struct.pack("<I", self.sent) + header + message]
        pieces = {start: message[start:start + FRAGMENT_BYTES] for start in range(0, len(message) + 1, FRAGMENT_BYTES)}
        return [struct.pack("<I", self.sent | FRAGMENT_FLAG) + header + struct.pack("<HH", start, len(piece)) + piece
                for start, piece in pieces.items()]

    def accept(self, packet):
        """The message that the packet completes, if it does and is the newest so far."""
        word, = struct.unpack_from("<I", packet)
        sequence = word & ~FRAGMENT_FLAG
        checksum = self._checksum(sequence)
        assert packet[4:].startswith(checksum), "wrong checksum"
        body = packet[4 + len(checksum):]
        if sequence <= self.received:
            return None
        if word & FRAGMENT_FLAG:
            start, length = struct.unpack_from("<HH", body)
            assert length == len(body) - 4
            known = self.partial[1] if self.partial[0] == sequence else b""
            if start != len(known):
                return None
            body = known + body[4:]
            self.partial = (sequence, body)
            if length == FRAGMENT_BYTES:
                return None
        self.received = sequence
        return body
