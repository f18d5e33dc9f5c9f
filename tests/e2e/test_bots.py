"""Bots on the dedicated server with the sample game, and what becomes of them when the map's navigation is damaged."""

import re
import zipfile

import pytest

NO_BOTS = "Bots need bot_enable 1 before the map starts, and a map with navigation.\n"


@pytest.fixture
def serve(start):
    def start_server(**variables):
        engine = start("map yard", "echo serving", **{"sv_pure": 0, "bot_enable": 1, **variables})
        engine.expect("serving\n")
        return engine

    return start_server


def test_a_bot_joins_once_the_navigation_is_ready_despite_a_bad_route_cache(serve, home):
    (home / "pelvar/maps").mkdir(parents=True)
    (home / "pelvar/maps/yard.rcd").write_bytes(b"not a cache of routes")
    engine = serve()
    assert "Fatal: maps/yard.rcd is not a route cache dump\nAAS initialized.\n" in engine.output()

    assert NO_BOTS not in engine.run("addbot ada 2")
    assert re.search(r"\n +0 +\d+ +\d+ Ada +bot ", engine.run("status"))
    engine.quit()


@pytest.mark.parametrize("navigation, message", [
    (b"EAAS\x05\x00\x00\x00" + bytes(40), "aas file maps/yard.aas is damaged: the header is cut short\n"),
    (b"SAAE" + bytes(120), "maps/yard.aas is not an AAS file\n"),
])
def test_a_damaged_navigation_file_is_refused_and_the_server_runs_on_without_bots(serve, home, navigation, message):
    # An archive, since the game's own archive would hide a loose file.
    with zipfile.ZipFile(home / "pelvar/damage.pk3", "w") as archive:
        archive.writestr("maps/yard.aas", navigation)
    engine = serve()
    assert "Fatal: " + message in engine.output()

    assert engine.run("addbot ada 2") == NO_BOTS
    assert "Ada" not in engine.run("status")
    engine.run("map yard")
    assert engine.run("addbot brick 3") == NO_BOTS
    engine.quit()
