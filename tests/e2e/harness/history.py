"""The console history file, as a user would find it on disk."""


def stored_history(path):
    """The lines of a history file, newest first: each is its cursor, scroll and length, a blank and the text."""
    text, lines = path.read_text(), []
    while text:
        _, _, length, rest = text.split(" ", 3)
        lines.append(rest[:int(length)])
        text = rest[int(length) + 1:]
    return lines
