"""A bot on the bots' test course goes over each obstacle to the item behind it, and does so again on a new map."""

import re
import shutil

import pytest

# Each lane by the height of its item's floor, and the way that it takes there. The high ledge wants a rocket jump,
# which a bot makes only when told that it may. A wall leaves the teleporter the one way to its item.
LANE_SPACING = 384
ITEM_X = 832
LANES = [("step", 16, "walk"), ("barrier", 32, "barrier"), ("crawlway", 0, "walk"), ("ledge", -96, "ledge"),
         ("ladder", 192, "ladder"), ("pool", 0, "swim"), ("pit", 0, "jump"), ("pad", 160, "pad"),
         ("teleporter", 0, "teleport"), ("lift", 192, "elevator"), ("bobbing", 0, "bobbing")]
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
    """Sends the bot to each lane's item in turn, and gives each the ways that the bot reported for it."""
    ways, last = {}, None
    for number, (lane, floor, _) in enumerate(LANES):
        engine.send(f"fetch 0 {ITEM_X} {number * LANE_SPACING} {floor + 16}")
        report = engine.expect(REPORT, patience=PATIENCE)
        # Roaming on from an item, a bot does not choose the one that it stands on.
        assert report[1] != last, report[0]
        last = report[1]
        ways[lane] = report[2].split()
    return ways


def test_a_bot_reaches_each_item_of_the_course_and_again_on_a_new_map(course):
    course.send("addbot cog 5")
    course.expect("Cog entered the game")
    expected = {lane: way for lane, _, way in LANES if way}
    first = tour(course)
    assert {lane: way for lane, way in expected.items() if way not in first[lane]} == {}, first

    course.send("map course")
    course.expect("Cog entered the game")
    again = tour(course)
    assert {lane: way for lane, way in expected.items() if way not in again[lane]} == {}, again
    assert not re.findall("(?:Fatal|WARNING): .*", course.output())
    course.quit()
