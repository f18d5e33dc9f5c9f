"""Screenshots, level shots and video frames hold what the window shows, on every way a picture takes to the window."""

from statistics import mean

import pytest

from harness.photographs import LEVEL_SHOT, SIZE, colours, gaps, level_shot, photograph, pixels, shrunk

FRAMEBUFFERS = {"r_fbo": 1}
HALVED = (322, 180)  # A window twice the size of the scaled picture both ways.
SCALED = {**FRAMEBUFFERS, "r_renderScale": 1, "r_renderWidth": 161, "r_renderHeight": 90}

PATHS = {  # The renderer's variables, or "minimised"; the window's size and the captures'.
    "window": ({}, SIZE, SIZE),
    "window with gamma": ({"r_gamma": 1.5}, SIZE, SIZE),
    "framebuffers": (FRAMEBUFFERS, SIZE, SIZE),
    "framebuffers without overbright": ({**FRAMEBUFFERS, "r_overBrightBits": 0}, SIZE, SIZE),
    "framebuffers with gamma and more overbright": (
        {**FRAMEBUFFERS, "r_gamma": 1.4, "r_overBrightBits": 2}, SIZE, SIZE),
    "greyscale": ({**FRAMEBUFFERS, "r_greyscale": 1}, SIZE, SIZE),
    "multisampled": ({**FRAMEBUFFERS, "r_ext_multisample": 4}, SIZE, SIZE),
    "multisampled with flares, half greyscale": (
        {**FRAMEBUFFERS, "r_ext_multisample": 4, "r_flares": 1, "r_greyscale": 0.5}, SIZE, SIZE),
    "bloom": ({**FRAMEBUFFERS, "r_bloom": 1}, SIZE, SIZE),
    "multisampled bloom": ({**FRAMEBUFFERS, "r_ext_multisample": 4, "r_bloom": 1, "r_gamma": 1.3}, SIZE, SIZE),
    "render scale": (SCALED, HALVED, (161, 90)),
    "render scale with bloom": ({**SCALED, "r_bloom": 1}, HALVED, (161, 90)),
    "supersampled": ({**FRAMEBUFFERS, "r_ext_supersample": 1}, SIZE, SIZE),
    "minimised": ({**FRAMEBUFFERS, "minimised": 1}, SIZE, SIZE),
    "minimised, multisampled with bloom": (
        {**FRAMEBUFFERS, "minimised": 1, "r_ext_multisample": 4, "r_bloom": 1}, SIZE, SIZE),
}


@pytest.mark.parametrize("path", PATHS)
def test_every_capture_holds_the_window(build, tmp_path, path):
    variables, window, size = PATHS[path]
    for stem in photograph(build, tmp_path / "shots", window, **variables):
        shown = pixels(stem.with_suffix(".rgba"), window)
        assert len(colours(shown)) > 100, f"{stem.name}: the window is flat"
        if variables.get("r_greyscale") == 1:
            assert max(max(colour) - min(colour) for colour in colours(shown)) <= 1
        expected = shrunk(shown, window, size)

        for suffix in (".tga", ".bmp", ".frame"):
            assert max(gaps(pixels(stem.with_suffix(suffix), size), expected)) <= 1, stem.name + suffix
        assert mean(gaps(pixels(stem.with_suffix(".jpg"), size), expected)) < 4, stem.name + ".jpg"
        levelshot = pixels(stem.with_suffix(".levelshot.tga"), LEVEL_SHOT)
        assert max(gaps(levelshot, level_shot(expected, size))) <= 1, stem.name
