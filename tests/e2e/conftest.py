"""Fixtures for tests of whole executables. By hand:

    /usr/bin/python3 -m pytest tests/e2e/test_core.py --build build/sanitize
    scripts/with-desktop /usr/bin/python3 -m pytest tests/e2e/test_core.py --build build/windows
"""

from contextlib import ExitStack
from pathlib import Path

import pytest

from harness.client import CLIENT
from harness.engine import Build, Engine


def pytest_addoption(parser):
    parser.addoption("--build", type=Path, help="the build folder whose executable is tested")


def pytest_collection_modifyitems(config, items):
    other = "posix" if Build(config.getoption("build")).is_windows else "win32"
    config.hook.pytest_deselected(items=[item for item in items if item.get_closest_marker(other)])
    items[:] = [item for item in items if not item.get_closest_marker(other)]


@pytest.fixture(scope="session")
def build(request):
    return Build(request.config.getoption("build"))


@pytest.fixture
def home(tmp_path):
    """The home path that `start` gives an engine unless told otherwise. Its game directory exists."""
    (tmp_path / "home/pelvar").mkdir(parents=True)
    return tmp_path / "home"


@pytest.fixture
def start(build, home):
    """Starts engines (see `Engine`), and ends those still running when the test does."""
    with ExitStack() as engines:
        yield lambda *commands, home=home, **options: engines.enter_context(Engine(build, home, *commands, **options))


@pytest.fixture
def start_client(start):
    return lambda *commands, **variables: start(*commands, "echo started", **{**CLIENT, **variables})


@pytest.fixture
def running():
    """Starts workers, such as peers and relays, and ends them with the test."""
    with ExitStack() as workers:
        yield workers.enter_context
