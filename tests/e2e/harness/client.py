"""An engine that is a client."""

from .engine import wait_until

CLIENT = {"dedicated": 0, "viewlog": 1, "r_fullscreen": 0, "r_mode": 0, "com_maxfps": 30, "s_initsound": 0}
DISCONNECTED, IN_GAME = 1, 8


def await_state(client, state):
    wait_until(lambda: f"state: {state}\n" in client.run("clientinfo"), lambda: f"state {state}:\n{client.output()[-3000:]}")
