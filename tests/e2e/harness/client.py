"""An engine that is a client."""

import re
import subprocess
import uuid

from .engine import wait_until

CLIENT = {"dedicated": 0, "viewlog": 1, "r_fullscreen": 0, "r_mode": 0, "com_maxfps": 30, "s_initsound": 0}
DISCONNECTED, IN_GAME = 1, 8


def await_state(client, state):
    wait_until(lambda: f"state: {state}\n" in client.run("clientinfo"), lambda: f"state {state}:\n{client.output()[-3000:]}")


def reconnect(client):
    """Starts the client's connection to its last server again."""
    client.send("reconnect")
    wait_until(lambda: f"state: {DISCONNECTED}\n" not in client.run("clientinfo"), "the client to reconnect")


def join_game(client, tries=3):
    """Waits until the client is in the game, and returns how many of its tries failed.

    On a bad line a try may fail: while it loads, a client sends once a second, and a server gives up on a slot that
    has been silent for 4 s. The client never hears of that, gives up in turn at its time-out, and then, as a player
    would, it reconnects.
    """
    def settled():
        state = int(re.search(r"(?m)^state: (\d+)$", client.run("clientinfo"))[1])
        return state if state in (DISCONNECTED, IN_GAME) else None

    for failures in range(tries):
        if wait_until(settled, lambda: f"the client to settle:\n{client.output()[-3000:]}") == IN_GAME:
            return failures
        reconnect(client)
    raise AssertionError(f"the client failed to join {tries} times:\n{client.output()[-3000:]}")


def screenshot_band(client, top, height):
    """Takes a screenshot and returns its rows from `top`, `height` high, in the 480 units that the modules draw in, as
    (red, green, blue) pixels."""
    name = uuid.uuid4().hex[:8]
    client.run(f"screenshot {name}")
    wait_until(lambda: f"Wrote screenshots/{name}.tga" in client.output(), "the screenshot")
    path = client.game_dir / f"screenshots/{name}.tga"
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True).stdout
    width, full_height = map(int, size.split())
    crop = f"{width}x{full_height * height // 480}+0+{full_height * top // 480}"
    band = subprocess.run(["convert", path, "-auto-orient", "-crop", crop, "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout
    return list(zip(band[0::3], band[1::3], band[2::3]))
