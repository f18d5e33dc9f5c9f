"""The game window, worked with a real pointer and keyboard as a user would."""

import re
import subprocess

import pytest

from harness.client import DISCONNECTED, screenshot_band
from harness.engine import PATIENCE, wait_until

NEEDS_WHOLE_DESKTOP = True


def xdotool(*words):
    return subprocess.run(["xdotool", *map(str, words)], capture_output=True, text=True).stdout.strip()


def window_size():
    """Of the game window, once it has the focus."""
    window = xdotool("getactivewindow")
    if not window or xdotool("getwindowname", window) != "Vrel harn2021":
        return None
    return re.search(r"Geometry: (\S+)|$", xdotool("getwindowgeometry", window))[1]


def show_window(engine, size="640x480"):
    """Waits until the window is in front, and then until its keys reach the game."""
    wait_until(lambda: window_size() == size, lambda: f"a window of {size}, not {window_size()}:\n{engine.output()[-3000:]}")
    engine.run("wait 5")


@pytest.fixture
def play(start, build):
    """Starts a client in a small window; in a game on "yard" unless `in_game` is false."""
    def play(in_game=True, size="640x480", **variables):
        variables = {"r_fullscreen": 0, "r_mode": 3, "s_initsound": 0, "sv_pure": 0, "vm_ui": 0, "vm_cgame": 0, **variables}
        engine = start(*["devmap yard"] * in_game, dedicated=0, fs_steampath=build.path(build.folder / "tests/e2e/bare"),
                       **variables)
        if in_game:
            wait_until(lambda: position(engine), "the player to enter the game")
        show_window(engine, size)
        return engine

    return play


def position(engine):
    match = re.search(r": at (\S+) (\S+) ", engine.run("players"))
    return match and (int(match[1]), int(match[2]))


def walk(engine, key):
    """Holds the key until the player has moved, and expects letting go of it to stop them. The window may become
    active only after the desktop has put it in front, and it lets go of every key then, so the key is pressed again
    for as long as the player stands, as a user would."""
    before = wait_until(lambda: position(engine), "the player to be in the game")

    def moved():
        xdotool("keydown", key)
        return position(engine) not in (before, None)

    try:
        wait_until(moved, "the player to move")
    finally:
        xdotool("keyup", key)
    wait_until(lambda: position(engine) == position(engine), "the player to stop")


def view(engine):
    return int(engine.variable("bare_pitch")), int(engine.variable("bare_yaw"))


def test_the_default_keys_move_the_player_and_chat(play):
    engine = play()
    walk(engine, "w")

    # Only a dedicated server prints chat itself, and this client-game module prints none.
    engine.run("developer 1")
    xdotool("key", "t")
    engine.run("wait 5")
    xdotool("type", "Good game!")
    xdotool("key", "Return")
    engine.expect('clientCommand: .* : \\d+ : say "?Good game!')


@pytest.mark.parametrize("source", [1, -1])
def test_the_mouse_turns_the_view_and_its_buttons_are_keys(play, source):
    engine = play(in_mouse=source, sensitivity=1, m_yaw=1, m_pitch=1)
    engine.run("bind MOUSE2 echo clicked; bind MWHEELUP echo turned")
    xdotool("mousemove_relative", 1, 1)  # The first motion after a grab only tells Wine where the pointer is.
    engine.run("wait 5")
    pitch, yaw = view(engine)

    xdotool("mousemove_relative", "--", 40, -20)
    wait_until(lambda: view(engine) == pytest.approx((pitch - 20, yaw - 40), abs=2), lambda: f"not {view(engine)}")
    xdotool("click", 3, "click", 4)
    engine.expect("clicked\nturned\n")


def test_the_console_opens_completes_pastes_and_quits(play, home):
    engine = play()
    xdotool("key", "grave")
    xdotool("type", "condu")
    xdotool("key", "Tab")
    with subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"], stdin=subprocess.PIPE,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as owner:
        try:
            owner.stdin.write(b"pasted\nquit")
            owner.stdin.close()
            # Wine learns of the clipboard's new owner in its own time.
            def pasted():
                xdotool("key", "ctrl+v", "Return")
                if "Dumped console text to pasted.txt" in engine.run("wait 5") + engine.output():
                    return True
                xdotool("key", "Up")

            wait_until(pasted, lambda: f"the paste in:\n{engine.output()[-2000:]}")
        finally:
            owner.kill()
    assert re.search(r"\d\d:\d\d:\d\d ]\\condump pasted\n", (home / "pelvar/pasted.txt").read_text("latin-1"))

    xdotool("type", "/quit")
    xdotool("key", "Return")
    assert engine.process.wait(PATIENCE) == 0


def test_the_window_comes_back_in_each_mode_and_closing_it_quits(play):
    engine = play(in_game=False)
    engine.run("r_mode 1; vid_restart")
    show_window(engine, "400x300")

    xdotool("key", "alt+Return")
    engine.expect(r"\.\.\.setting mode 1: 1280 960 FS\n")
    show_window(engine, "1280x960")
    xdotool("key", "alt+Return")
    show_window(engine, "400x300")

    xdotool("type", "echo typed")
    xdotool("key", "Return")
    engine.expect("\ntyped\n")
    xdotool("key", "alt+F4")
    assert engine.process.wait(PATIENCE) == 0


@pytest.mark.parametrize("variables, size", [({"r_fullscreen": 1}, "1280x960"), ({"r_noborder": 1}, "640x480")])
def test_a_window_without_a_frame_starts_with_the_keys(play, variables, size):
    engine = play(in_game=False, size=size, **variables)
    xdotool("type", "echo typed")
    xdotool("key", "Return")
    engine.expect("\ntyped\n")


def test_bindings_and_the_windows_place_are_kept(play):
    engine = play(in_game=False)
    engine.run('bind x "echo kept; +attack"')
    xdotool("getactivewindow", "windowmove", 200, 150)
    wait_until(lambda: int(engine.variable("vid_xpos")) > 100, "the new place")
    place = engine.variable("vid_xpos"), engine.variable("vid_ypos")
    engine.quit()

    engine = play(in_game=False)
    assert f"...created window@{place[0]},{place[1]} " in engine.output()
    assert engine.run("bind x") == '"x" = "echo kept; +attack"\n'


def test_a_new_user_starts_a_game_from_the_menu_and_walks(start):
    engine = start(dedicated=0, r_mode=3, r_modeFullscreen=3)
    show_window(engine)
    assert "...trying next higher resolution: ok\n" in engine.output()  # This desktop has only its own mode.
    xdotool("key", "Return")
    walk(engine, "w")

    engine.run("vid_restart")
    show_window(engine)
    walk(engine, "s")
    engine.quit()


def menu_problem(engine):
    """How many pixels of the menu's line for what went wrong have the orange of its accent, on a backdrop of blues."""
    return sum(red > 150 and red - blue > 80 for red, green, blue in screenshot_band(engine, 396, 20))


@pytest.mark.parametrize("native", [False, True], ids=["bytecode", "library"])
def test_the_menu_says_why_a_join_went_nowhere(start, build, native):
    library = {"vm_ui": 0, "fs_steampath": build.path(build.folder / "modules")}
    engine = start(dedicated=0, r_fullscreen=0, r_mode=3, s_initsound=0, net_enabled=1, **(library if native else {}))
    show_window(engine)
    assert engine.run("vminfo").count("native") == native
    xdotool("key", "Down", "Return")
    typed = "localhost"
    # An address of a family that `net_enabled` leaves out, and a port past the last.
    for address in ["[::1]", "127.0.0.1:99999"]:
        xdotool("key", *["BackSpace"] * len(typed))
        xdotool("type", address)
        typed = address
        wait_until(lambda: engine.variable("ui_address") == typed, "the address to be typed")
        assert menu_problem(engine) == 0

        xdotool("key", "Return")
        engine.expect(re.escape(f"Bad server address - {address}\n"))
        # Some ten pixels for each of its letters in this window.
        assert menu_problem(engine) > 100
        assert f"state: {DISCONNECTED}\n" in engine.run("clientinfo")

    xdotool("key", "BackSpace")
    wait_until(lambda: engine.variable("ui_address") == typed[:-1], "the address to change")
    assert menu_problem(engine) == 0
    xdotool("key", *["BackSpace"] * len(typed[:-1]))
    xdotool("type", "localhost")
    xdotool("key", "Return")
    engine.expect("localhost resolved to loopback\n")
    assert f"state: {DISCONNECTED}\n" not in engine.run("clientinfo")
    assert "Bad server address - localhost" not in engine.output()
