"""The game's own screenshots, level shot and video frame hold what its window shows, as the display has it."""

import subprocess
from statistics import mean

import pytest

from harness.engine import wait_until
from harness.photographs import LEVEL_SHOT, level_shot, pixels

NEEDS_WHOLE_DESKTOP = True

SIZE = (322, 181)
CLIENT = {"dedicated": 0, "viewlog": 0, "r_fullscreen": 0, "r_mode": -1, "r_customwidth": SIZE[0],
          "r_customheight": SIZE[1], "s_initsound": 0, "com_maxfps": 20}
PATHS = {
    "window": {},
    "framebuffers": {"r_fbo": 1},
    "framebuffers with gamma and greyscale": {"r_fbo": 1, "r_gamma": 1.4, "r_greyscale": 0.5},
    "multisampled": {"r_fbo": 1, "r_ext_multisample": 4},
    "multisampled bloom": {"r_fbo": 1, "r_ext_multisample": 4, "r_bloom": 1},
}


def window_pixels():
    """Of the game window, read from the display."""
    window = subprocess.run(["xdotool", "search", "--name", "^Vrel harn2021$"], capture_output=True,
                            text=True).stdout.split()
    assert len(window) == 1, window
    return subprocess.run(["import", "-window", window[0], "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout


def video_frame(path):
    """The last frame of the video, as ffmpeg decodes it."""
    frames = subprocess.check_output(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"])
    return frames[-SIZE[0] * SIZE[1] * 3:]


@pytest.mark.parametrize("path", PATHS)
def test_the_captures_hold_the_window(start, path):
    engine = start("devmap yard", **CLIENT, **PATHS[path])
    engine.expect("entered the game")
    wait_until(lambda: "state: 8\n" in engine.run("clientinfo"), "the game")
    engine.run("record still; wait 200; stoprecord; disconnect")
    engine.send("demo still")
    wait_until(lambda: "state: 8\n" in engine.run("clientinfo"), "the demo")

    # The window keeps the captured frame while the back end draws no more.
    engine.run("cl_aviMotionJpeg 0; video still; screenshot still; screenshotBMP still; screenshotJPEG still; "
               "screenshot levelshot; wait 2; r_skipBackEnd 1; stopvideo")
    shown = wait_until(window_pixels, "the window")
    assert len(set(zip(shown[::3], shown[1::3], shown[2::3]))) > 100, "the window is flat"

    shots = engine.game_dir / "screenshots"
    for got in (pixels(shots / "still.tga", SIZE), pixels(shots / "still.bmp", SIZE)):
        assert max(abs(a - b) for a, b in zip(got, shown, strict=True)) <= 1
    assert mean(abs(a - b) for a, b in zip(pixels(shots / "still.jpg", SIZE), shown, strict=True)) < 4
    levelshot = pixels(engine.game_dir / "levelshots/yard.tga", LEVEL_SHOT)
    assert max(abs(a - b) for a, b in zip(levelshot, level_shot(shown, SIZE), strict=True)) <= 1
    frame = video_frame(engine.game_dir / "videos/still.avi")
    assert max(abs(a - b) for a, b in zip(frame, shown, strict=True)) <= 1
