"""Screenshots, level shots and video frames hold what the window shows, on every way a picture takes to the window."""

from statistics import mean

import pytest

from harness.photographs import LEVEL_SHOT, SIZE, level_shot, photograph, pixels, shrunk

FRAMEBUFFERS = {"r_fbo": 1}
HALVED = (322, 180)  # A window twice the size of the scaled picture both ways.

PATHS = {  # The renderer's variables, or "minimised", and the window's size when it is not the usual one.
    "window": ({}, SIZE),
    "window with gamma": ({"r_gamma": 1.5}, SIZE),
    "framebuffers": (FRAMEBUFFERS, SIZE),
    "framebuffers without overbright": ({**FRAMEBUFFERS, "r_overBrightBits": 0}, SIZE),
    "framebuffers with gamma and more overbright": ({**FRAMEBUFFERS, "r_gamma": 1.4, "r_overBrightBits": 2}, SIZE),
    "greyscale": ({**FRAMEBUFFERS, "r_greyscale": 1}, SIZE),
    "multisampled": ({**FRAMEBUFFERS, "r_ext_multisample": 4}, SIZE),
    "multisampled with flares, half greyscale": ({**FRAMEBUFFERS, "r_ext_multisample": 4, "r_flares": 1,
                                                  "r_greyscale": 0.5}, SIZE),
    "bloom": ({**FRAMEBUFFERS, "r_bloom": 1}, SIZE),
    "multisampled bloom": ({**FRAMEBUFFERS, "r_ext_multisample": 4, "r_bloom": 1, "r_gamma": 1.3}, SIZE),
    "render scale": ({**FRAMEBUFFERS, "r_renderScale": 1, "r_renderWidth": 161, "r_renderHeight": 90}, HALVED),
    "render scale with bloom": ({**FRAMEBUFFERS, "r_renderScale": 1, "r_renderWidth": 161, "r_renderHeight": 90,
                                 "r_bloom": 1}, HALVED),
    "supersampled": ({**FRAMEBUFFERS, "r_ext_supersample": 1}, SIZE),
    "minimised": ({**FRAMEBUFFERS, "minimised": 1}, SIZE),
    "minimised, multisampled with bloom": ({**FRAMEBUFFERS, "minimised": 1, "r_ext_multisample": 4, "r_bloom": 1},
                                           SIZE),
}


def captured_size(variables, window):
    if "r_renderScale" in variables:
        return variables["r_renderWidth"], variables["r_renderHeight"]
    return window


@pytest.mark.parametrize("path", PATHS)
def test_every_capture_holds_the_window(build, tmp_path, path):
    variables, window = PATHS[path]
    size = captured_size(variables, window)
    for stem in photograph(build, tmp_path / "shots", window, **variables):
        shown = pixels(stem.with_suffix(".rgba"), window)
        assert len(set(zip(shown[::3], shown[1::3], shown[2::3]))) > 100, f"{stem.name}: the window is flat"
        if variables.get("r_greyscale") == 1:
            assert max(max(pixel) - min(pixel) for pixel in zip(shown[::3], shown[1::3], shown[2::3])) <= 1
        expected = shrunk(shown, window, size)

        for suffix in (".tga", ".bmp", ".frame"):
            got = pixels(stem.with_suffix(suffix), size)
            assert max(abs(a - b) for a, b in zip(got, expected, strict=True)) <= 1, stem.name + suffix
        got = pixels(stem.with_suffix(".jpg"), size)
        assert mean(abs(a - b) for a, b in zip(got, expected, strict=True)) < 4, stem.name + ".jpg"
        got = pixels(stem.with_suffix(".levelshot.tga"), LEVEL_SHOT)
        assert max(abs(a - b) for a, b in zip(got, level_shot(expected, size), strict=True)) <= 1, stem.name

