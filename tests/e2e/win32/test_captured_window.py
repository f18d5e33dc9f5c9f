"""The game's own screenshots, level shot and video frame hold what its window shows, as the display has it."""

import subprocess
from statistics import mean

import pytest

from harness.engine import wait_until
from harness.photographs import LEVEL_SHOT, SIZE, colours, gaps, level_shot, pixels, shrunk

NEEDS_WHOLE_DESKTOP = True

HALVED = (322, 180)  # Twice the scaled picture both ways.
CLIENT = {"dedicated": 0, "viewlog": 0, "r_fullscreen": 0, "r_mode": -1, "s_initsound": 0, "com_maxfps": 20}
SCALED = {"r_fbo": 1, "r_renderScale": 1, "r_renderWidth": 161, "r_renderHeight": 90}
PATHS = {  # The variables, the window's size and the captures' size.
    "window": ({}, SIZE, SIZE),
    "framebuffers": ({"r_fbo": 1}, SIZE, SIZE),
    "framebuffers with gamma, overbright and greyscale": (
        {"r_fbo": 1, "r_gamma": 1.4, "r_overBrightBits": 2, "r_greyscale": 0.5}, SIZE, SIZE),
    "multisampled": ({"r_fbo": 1, "r_ext_multisample": 4}, SIZE, SIZE),
    "multisampled bloom": ({"r_fbo": 1, "r_ext_multisample": 4, "r_bloom": 1}, SIZE, SIZE),
    "render scale": (SCALED, HALVED, (161, 90)),
    "supersampled bloom": ({"r_fbo": 1, "r_ext_supersample": 1, "r_bloom": 1}, SIZE, SIZE),
}


def window_pixels():
    """Of the game window, read from the display."""
    window = subprocess.run(["xdotool", "search", "--name", "^Vrel harn2021$"], capture_output=True,
                            text=True).stdout.split()
    assert len(window) == 1, window
    return subprocess.run(["import", "-window", window[0], "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout


def video_frame(path, size):
    """The last frame of the video, as ffmpeg decodes it."""
    frames = subprocess.check_output(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"])
    return frames[-size[0] * size[1] * 3:]


@pytest.mark.parametrize("path", PATHS)
def test_the_captures_hold_the_window(start, path):
    variables, window, size = PATHS[path]
    engine = start("devmap yard", **CLIENT, r_customwidth=window[0], r_customheight=window[1], **variables)
    engine.expect("entered the game")
    wait_until(lambda: "state: 8\n" in engine.run("clientinfo"), "the game")
    engine.run("record still; wait 200; stoprecord; disconnect")
    engine.send("demo still")
    wait_until(lambda: "state: 8\n" in engine.run("clientinfo"), "the demo")

    # The window keeps the captured frame while the back end draws no more. The command buffer runs twice a frame.
    engine.run("cl_aviMotionJpeg 0; video still; screenshot still; screenshotBMP still; screenshotJPEG still; "
               "screenshot levelshot; wait 2; r_skipBackEnd 1; stopvideo")
    shown = wait_until(window_pixels, "the window")
    assert len(colours(shown)) > 100, "the window is flat"
    expected = shrunk(shown, window, size)

    shots = engine.game_dir / "screenshots"
    for got in (pixels(shots / "still.tga", size), pixels(shots / "still.bmp", size),
                video_frame(engine.game_dir / "videos/still.avi", size)):
        assert max(gaps(got, expected)) <= 1
    assert mean(gaps(pixels(shots / "still.jpg", size), expected)) < 4
    levelshot = pixels(engine.game_dir / "levelshots/yard.tga", LEVEL_SHOT)
    assert max(gaps(levelshot, level_shot(expected, size))) <= 1
