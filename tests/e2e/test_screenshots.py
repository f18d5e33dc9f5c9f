"""Screenshots hold what OpenGL drew, as another program reads them."""

from statistics import mean

from harness.photographs import differences, photograph, pixels


def test_imagemagick_reads_every_format_back(build, tmp_path):
    for stem in photograph(build, tmp_path / "shots"):
        drawn = stem.with_suffix(".rgba")
        assert len(set(pixels(drawn))) > 100, "the picture is flat"
        assert max(differences(drawn, stem.with_suffix(".tga"))) == 0
        assert max(differences(drawn, stem.with_suffix(".bmp"))) == 0
        assert mean(differences(drawn, stem.with_suffix(".jpg"))) < 4
