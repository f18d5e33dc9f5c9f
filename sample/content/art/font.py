"""The console's font: 16 rows of 16 white glyphs, drawn with a round pen so that they stay legible at half width."""

import math
from itertools import pairwise

from .picture import Picture

CELL = 16
PEN_RADIUS = 0.6

# Where the points of the glyphs' grid lie in a cell. Capitals span rows 0 to 6, small letters 2 to 6, tails reach 8.
# Columns are in pixels of a half-width glyph, and the even ones fall on such pixels' centres.
COLUMNS = (1.5, 2.5, 3.5, 5, 6.5)
ROWS = (2.5, 4, 5.5, 7.5, 9.5, 11, 12.5, 13.5, 14.5)

# Strokes apart by commas; each is a line through points written as column and row.
GLYPHS = {
    "\n": "08 48, 07 47",  # The cursor.
    "\v": "00 08 10 18 20 28 30 38 40 48, 20 38, 30 48",  # The cursor while overwriting.
    "!": "20 24, 26", '"': "10 11, 30 31", "#": "10 16, 30 36, 02 42, 04 44", "$": "41 11 02 13 33 44 35 05, 20 26",
    "%": "05 41, 00 10 11 01 00, 35 45 46 36 35", "&": "46 12 01 10 20 31 04 05 16 26 44", "'": "20 21",
    "(": "30 12 14 36", ")": "10 32 34 16", "*": "21 25, 02 44, 42 04", "+": "21 25, 03 43", ",": "25 26 18",
    "-": "03 43", ".": "25 26", "/": "06 40",
    "0": "10 30 41 45 36 16 05 01 10, 23", "1": "11 20 26, 06 46", "2": "01 10 30 41 42 05 06 46",
    "3": "01 10 30 41 42 33 23, 33 44 45 36 16 05", "4": "36 30 04 44", "5": "40 00 03 33 44 45 36 06",
    "6": "30 10 01 05 16 36 45 44 33 03", "7": "00 40 41 24 26",
    "8": "13 02 01 10 30 41 42 33 13 04 05 16 36 45 44 33", "9": "16 36 45 41 30 10 01 02 13 43",
    ":": "22, 26", ";": "22, 25 26 18", "<": "41 03 45", "=": "02 42, 04 44", ">": "01 43 05",
    "?": "01 10 30 41 42 23 24, 26", "@": "36 16 05 01 10 30 41 44 24 22 42",
    "A": "06 02 20 42 46, 04 44", "B": "03 33 42 41 30 00 06 36 45 44 33", "C": "41 30 10 01 05 16 36 45",
    "D": "00 06 26 45 41 20 00", "E": "40 00 06 46, 03 33", "F": "40 00 06, 03 33",
    "G": "41 30 10 01 05 16 46 43 23", "H": "00 06, 40 46, 03 43", "I": "20 26, 00 40, 06 46",
    "J": "20 40 45 36 16 05", "K": "00 06, 40 13 46, 03 13", "L": "00 06 46", "M": "06 00 23 40 46",
    "N": "06 00 46 40", "O": "10 30 41 45 36 16 05 01 10", "P": "06 00 30 41 42 33 03",
    "Q": "10 30 41 45 36 16 05 01 10, 24 47", "R": "06 00 30 41 42 33 03, 23 46",
    "S": "41 30 10 01 02 13 33 44 45 36 16 05", "T": "00 40, 20 26", "U": "00 05 16 36 45 40",
    "V": "00 03 26 43 40", "W": "00 06 23 46 40", "X": "00 46, 40 06", "Y": "00 01 23 41 40, 23 26",
    "Z": "00 40 06 46",
    "[": "30 10 16 36", "\\": "00 46", "]": "10 30 36 16", "^": "02 20 42", "_": "08 48", "`": "10 21",
    "a": "12 32 43 46 16 05 14 44", "b": "00 06 36 45 43 32 02", "c": "42 12 03 05 16 46",
    "d": "40 46 16 05 03 12 42", "e": "04 44 43 32 12 03 05 16 46", "f": "40 20 11 16, 02 32",
    "g": "46 16 05 03 12 42 47 38 18", "h": "00 06, 02 32 43 46", "i": "12 22 26, 06 46, 20",
    "j": "22 42 47 38 18, 40", "k": "00 06, 42 14 46, 04 14", "l": "10 20 25 36 46", "m": "06 02 32 43 46, 22 26",
    "n": "06 02 32 43 46", "o": "12 32 43 45 36 16 05 03 12", "p": "08 02 32 43 45 36 06",
    "q": "48 42 12 03 05 16 46", "r": "02 06, 03 22 42", "s": "42 12 03 14 34 45 36 06",
    "t": "10 15 26 46, 02 32", "u": "02 05 16 46 42", "v": "02 03 26 43 42", "w": "02 05 16 24 36 45 42",
    "x": "02 46, 42 06", "y": "02 05 16 46, 42 47 38 18", "z": "02 42 06 46",
    "{": "40 30 21 22 13 24 25 36 46", "|": "20 28", "}": "00 10 21 22 33 24 25 16 06", "~": "03 12 34 43",
}


def _segments(strokes):
    for stroke in strokes.split(","):
        points = [complex(COLUMNS[int(column)], ROWS[int(row)]) for column, row in stroke.split()]
        yield from pairwise(points) if len(points) > 1 else [(points[0], points[0] + 0.5j)]


def _distance(point, start, end):
    along = min(max(((point - start) / (end - start)).real, 0), 1)
    return abs(point - start - along * (end - start))


def sheet():
    segments = {ord(character): list(_segments(strokes)) for character, strokes in GLYPHS.items()}

    def color_at(x, y):
        point = complex((x % CELL + 0.5) / 2, y % CELL + 0.5)
        strokes = segments.get(y // CELL * 16 + x // CELL, ())
        distance = min((_distance(point, *segment) for segment in strokes), default=math.inf)
        return 1, 1, 1, 0.5 + 1.6 * (PEN_RADIUS - distance)

    return Picture.painted(16 * CELL, color_at)
