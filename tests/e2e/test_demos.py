"""Recording the sample game, and playing it back."""

import re

import pytest

from harness.client import DISCONNECTED, IN_GAME, await_state


@pytest.fixture
def player(start_client):
    client = start_client("map yard")
    await_state(client, IN_GAME)
    return client


def test_a_game_plays_back_also_when_recorded_again(player, home):
    def turn(yaw):
        x, y, z = re.search(r"at (\S+) (\S+) (\S+),", player.run("players")).groups()
        player.run(f"place 0 {x} {y} {z} {yaw}; wait 30")

    def play(name, meanwhile=""):
        """The commands and the number of snapshots, as the parser traces them, and the number of frames."""
        player.run("timedemo 1; cl_shownet 3")
        player.send(f"demo {name}; {meanwhile}")
        trace, frames = player.expect(r"(?s)Demo file: (.*)\n(\d+) frames, .* fps\n").groups()
        await_state(player, DISCONNECTED)
        return re.findall(r"\) (chat|print) (.*)", trace), len(re.findall("svc_snapshot", trace)), int(frames)

    player.run("record game; wait 30")
    for yaw in (45, 90):
        turn(yaw)
        player.run(f"say turned to {yaw}; wait 10")
    player.run("stoprecord")

    commands, snapshots, frames = play("game", "wait 6; record copy")
    assert re.findall(r"turned to (\d+)", str(commands)) == ["45", "90"]
    assert play("game") == (commands, snapshots, frames)
    copied_commands, copied_snapshots, copied_frames = play("copy")
    assert copied_commands == commands
    assert 0 < copied_snapshots < snapshots and 0 < copied_frames < frames

    (home / "pelvar/watch.cfg").write_text("demo copy\n" + "whereami; wait 2\n" * copied_frames)
    directions = re.findall(r"facing (\d+)", player.run("cl_shownet 0; exec watch"))
    assert "45" in directions and directions[-1] == "90"


@pytest.mark.posix
def test_a_full_disk_stops_the_recording(player, home):
    demos = home / "pelvar/demos"
    demos.mkdir()
    (demos / "game.tmp").symlink_to("/dev/full")
    assert re.search("(?s)cannot be written\n.*Stopped demo recording", player.run("record game"))
    assert not list(demos.iterdir())
