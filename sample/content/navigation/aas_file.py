"""The bytes of a navigation file."""

import struct
from enum import IntFlag
from itertools import pairwise

from ..maps import Plane
from .areas import Area, Split
from .faces import FaceFlags
from .volumes import CROUCHING_BOX, LIQUIDS, STANDING_BOX

VERSION = 4  # The last whose header is not scrambled.
HEADER_SIZE = 124


class Presence(IntFlag):
    STANDING = 2
    CROUCHING = 4


class AreaFlags(IntFlag):
    GROUNDED = 0x1
    LADDER = 0x2
    LIQUID = 0x4


class Lump:
    def __init__(self, layout, *, starts_blank=False):
        """A blank first record lets number 0 stand for none."""
        self.layout = struct.Struct(f"<{layout}")
        self.records = [bytes(self.layout.size)] if starts_blank else []
        self.numbers = {}

    def __len__(self):
        return len(self.records)

    def add(self, *fields):
        """Returns the record's number."""
        self.records.append(self.layout.pack(*fields))
        return len(self) - 1

    def add_once(self, *fields):
        if fields not in self.numbers:
            self.numbers[fields] = self.add(*fields)
        return self.numbers[fields]

    def add_run(self, numbers):
        """Returns their count and where they start."""
        return len(numbers), min(self.add(number) for number in numbers)

    def to_bytes(self):
        return b"".join(self.records)


class AasFile:
    def __init__(self, tree, areas, faces):
        self.boxes = Lump("2i6f")
        self.vertexes = Lump("3f")
        self.planes = Lump("4fi")
        self.edges = Lump("2i", starts_blank=True)
        self.edge_index = Lump("i")
        self.faces = Lump("6i", starts_blank=True)
        self.face_index = Lump("i")
        self.areas = Lump("3i9f", starts_blank=True)
        self.settings = Lump("7i", starts_blank=True)
        self.nodes = Lump("3i", starts_blank=True)

        for presence, box in ((Presence.STANDING, STANDING_BOX), (Presence.CROUCHING, CROUCHING_BOX)):
            self.boxes.add(presence, 0, *box.mins, *box.maxs)
        # A trace that meets no plane reports plane 0, which therefore must not pass for a floor.
        self._plane(0, 0)
        self._node(tree)
        face_numbers = {face: self._face(face) for face in faces}
        for area in areas:
            self._area(area, [face_numbers[face] * (1 if face.front is area else -1) for face in area.faces])

    def to_bytes(self, map_checksum):
        reachabilities = portals = portal_index = clusters = Lump("")
        lumps = [lump.to_bytes() for lump in (
            self.boxes, self.vertexes, self.planes, self.edges, self.edge_index, self.faces, self.face_index,
            self.areas, self.settings, reachabilities, self.nodes, portals, portal_index, clusters)]
        header, offset = struct.pack("<4siI", b"EAAS", VERSION, map_checksum), HEADER_SIZE
        for lump in lumps:
            header += struct.pack("<2i", offset, len(lump))
            offset += len(lump)
        return header + b"".join(lumps)

    def _plane(self, axis, position, sign=1):
        pair = [Plane.axial(axis, position, each) for each in (1, -1)]
        return [self.planes.add_once(*plane.normal, plane.distance, axis) for plane in pair][sign < 0]

    def _node(self, node):
        """Returns what its parent holds. A node is numbered before its children, so the root is 1."""
        if not isinstance(node, Split):
            return -node.number if isinstance(node, Area) else 0
        number = self.nodes.add(0, 0, 0)
        fields = self._plane(node.axis, node.position), self._node(node.higher), self._node(node.lower)
        self.nodes.records[number] = self.nodes.layout.pack(*fields)
        return number

    def _edge(self, start, end):
        ends = [self.vertexes.add_once(*point) for point in (start, end)]
        return self.edges.add_once(*sorted(ends)) * (1 if ends[0] < ends[1] else -1)

    def _face(self, face):
        edges = [self._edge(*ends) for ends in pairwise((*face.outline, face.outline[0]))]
        return self.faces.add(self._plane(face.axis, face.position, face.sign), face.flags,
                              *self.edge_index.add_run(edges), face.front.number, face.back.number if face.back else 0)

    def _area(self, area, face_numbers):
        self.areas.add(area.number, *self.face_index.add_run(face_numbers), *area.box.mins, *area.box.maxs, *area.box.center)
        flags = AreaFlags.LIQUID if area.run.contents & LIQUIDS else 0
        for face_flag, area_flag in ((FaceFlags.GROUND, AreaFlags.GROUNDED), (FaceFlags.LADDER, AreaFlags.LADDER)):
            if any(face_flag in face.flags for face in area.faces):
                flags |= area_flag
        presence = Presence.CROUCHING | (0 if area.run.is_low else Presence.STANDING)
        self.settings.add(area.run.contents, flags, presence, 0, 0, 0, 0)
