"""The Windows build draws what the Linux build draws. It needs the "sanitize" preset built too, as scripts/test has it."""

from statistics import mean

from harness.engine import Build
from harness.photographs import differences, photograph


def test_the_yard_looks_as_it_does_on_linux(build, tmp_path):
    on_linux = photograph(Build(build.folder.with_name("sanitize")), tmp_path / "linux")
    on_windows = photograph(build, tmp_path / "windows")
    assert [stem.name for stem in on_windows] == [stem.name for stem in on_linux]
    for linux, windows in zip(on_linux, on_windows):
        apart = differences(linux.with_suffix(".tga"), windows.with_suffix(".tga"))
        assert mean(apart) < 0.1, linux.name
        assert mean(value > 4 for value in apart) < 0.001, linux.name
