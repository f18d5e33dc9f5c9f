"""A bot on the bots' test course goes over each obstacle to the item behind it, and does so again on a new map."""

import re
import shutil

import pytest

from harness.engine import wait_until
from peer.client import Client
from peer.delta import vector

# Each lane by the height of its item's floor, and the way that it takes there. A wall leaves the teleporter the one
# way to its item. The last lane's item lies on a high ledge and wants a rocket jump, for which the bot first takes the
# rocket launcher that lies in the lane.
LANE_SPACING = 384
ITEM_X = 832
LANES = [("step", 16, "walk"), ("barrier", 32, "barrier"), ("crawlway", 0, "walk"), ("ledge", -96, "ledge"),
         ("ladder", 192, "ladder"), ("pool", 0, "swim"), ("pit", 0, "jump"), ("pad", 160, "pad"),
         ("teleporter", 0, "teleport"), ("lift", 192, "elevator"), ("bobbing", 0, "bobbing")]
HIGH_LEDGE = len(LANES) * LANE_SPACING
STOPS = [*((lane, (ITEM_X, number * LANE_SPACING, floor + 16), way) for number, (lane, floor, way) in enumerate(LANES)),
         ("launcher", (192, HIGH_LEDGE, 16), "walk"), ("high ledge", (ITEM_X, HIGH_LEDGE, 176), "rocket")]
ATTACK = 1
ROCKET_LAUNCHER = 2
STRAIGHT_DOWN = 16384  # A quarter turn.
# Seconds for one item: from the far end of the course, and past any wait for a mover.
PATIENCE = 45
REPORT = r"Cog reached item (\d+) in \d+ ms by([a-z ]*)\n"


@pytest.fixture
def course(start, build, home):
    (home / "pelvar/maps").mkdir(parents=True)
    for name in ("course.bsp", "course.aas"):
        shutil.copy(build.folder / "bot_maps/maps" / name, home / "pelvar/maps" / name)
    engine = start("devmap course", "echo serving", sv_pure=0, bot_enable=1, bot_report=1)
    engine.expect("serving\n")
    return engine


def tour(engine):
    """Sends the bot to each item in turn, and gives each the ways that the bot reported for it."""
    ways, last = {}, None
    for stop, (x, y, z), _ in STOPS:
        engine.send(f"fetch 0 {x} {y} {z}")
        report = engine.expect(REPORT, patience=PATIENCE)
        # Roaming on from an item, a bot does not choose the one that it stands on.
        assert report[1] != last, report[0]
        last = report[1]
        ways[stop] = report[2].split()
    return ways


def test_a_bot_reaches_each_item_of_the_course_and_again_on_a_new_map(course):
    course.send("addbot cog 5")
    course.expect("Cog entered the game")
    expected = {stop: way for stop, _, way in STOPS}
    first = tour(course)
    assert {stop: way for stop, way in expected.items() if way not in first[stop]} == {}, first
    # The blast that lifted it onto the high ledge hurt it too, and there is no health on the course.
    assert 0 < int(re.search(r"Cog: at .*, health (\d+),", course.run("players"))[1]) < 100

    course.send("map course")
    course.expect("Cog entered the game")
    again = tour(course)
    assert {stop: way for stop, way in expected.items() if way not in again[stop]} == {}, again
    assert not re.findall("(?:Fatal|WARNING): .*", course.output())
    course.quit()


def test_a_rocket_at_a_players_feet_lifts_it_higher_than_a_jump_and_hurts_it_and_a_player_beside_it(course, running):
    shooter, other = running(Client(course.port, "Shooter", snaps=125)), running(Client(course.port, "Other"))
    shooter.enter_game(), other.enter_game()
    launcher = STOPS[-2][1]
    for client, x in ((shooter, launcher[0]), (other, launcher[0] + 64)):
        course.run(f"place {client.session.gamestate.client_number} {x} {launcher[1]} 25")
    # A player that stands on the launcher takes it, and rockets with it.
    shooter.wait_for_snapshot(lambda seen: seen.player["ammo"][ROCKET_LAUNCHER] == 10)

    shooter.controls = {"pitch": STRAIGHT_DOWN, "weapon": ROCKET_LAUNCHER, "buttons": ATTACK}
    shooter.wait_for_snapshot(lambda seen: seen.player["ammo"][ROCKET_LAUNCHER] == 9)
    shooter.controls = {"pitch": STRAIGHT_DOWN}
    # A jump would take it 45 units up.
    shooter.wait_for_snapshot(lambda seen: vector(seen.player, "origin")[2] > 25 + 70)

    def health(client):
        return client.session.snapshot.player["stats"][0]

    wait_until(lambda: health(shooter) < 100 and health(other) < 100, "the blast to hurt both")
    # Its shooter takes half of what it would have done, though it was nearer.
    assert health(shooter) > health(other)
    course.quit()
