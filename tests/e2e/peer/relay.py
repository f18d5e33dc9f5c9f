"""A bad line between one client, of any kind, and a server on this machine."""

import collections
import random
import select

from .channel import udp_socket
from .worker import Worker


class Relay(Worker):
    """The client talks to `port`. The three chances hold for each packet in either direction, and may be changed.

    `host` is where the server sees the packets come from. `counts` tells what happened to how many.
    """

    def __init__(self, server_port, loss=0.0, repeats=0.0, reordering=0.0, host="127.0.0.1", seed=1):
        self.loss, self.repeats, self.reordering = loss, repeats, reordering
        self.counts = collections.Counter()
        self._random = random.Random(seed)
        self._front, self._back = udp_socket(), udp_socket(host)
        self._peers = {self._back: ("127.0.0.1", server_port)}
        self._held = {self._front: [], self._back: []}
        self.port = self._front.getsockname()[1]

    def step(self):
        for entrance in select.select([self._front, self._back], [], [], 0.05)[0]:
            packet, self._peers[entrance] = entrance.recvfrom(65536)
            self._forward(packet, self._back if entrance is self._front else self._front)

    def close(self):
        self._front.close()
        self._back.close()

    def _happens(self, mishap):
        happens = self._random.random() < getattr(self, mishap)
        self.counts[mishap] += happens
        return happens

    def _forward(self, packet, way_out):
        self.counts["packets"] += 1
        if self._happens("loss"):
            return
        held = self._held[way_out]
        held += [packet] * (1 + self._happens("repeats"))
        if not self._happens("reordering"):
            while held:
                way_out.sendto(held.pop(), self._peers[way_out])
