"""Bots on the dedicated server with the sample game: they answer players and fight one another, and what becomes of
them when the map's navigation is damaged."""

import re
import time
import zipfile

import pytest

from harness.engine import wait_until
from peer.client import Client

NO_BOTS = "Bots need bot_enable 1 before the map starts, and a map with navigation.\n"
SCORE = re.compile(r"^\d+ (\w+): at .*, score (-?\d+)$", re.MULTILINE)
FIRST_PLAYER_STRING = 32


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
    engine.expect("Ada entered the game")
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


@pytest.mark.parametrize("change", ["map yard", "map_restart 0"])
def test_a_crowd_of_bots_asked_for_in_one_line_all_join_and_stay_over_a_new_map(serve, change):
    engine = serve(g_maxPlayers=32)
    # One more than there is room for, who comes last and is turned away.
    characters = ["ada", "brick", "cog", "ada"] * 8 + ["cog"]
    engine.send("; ".join(f"addbot {character} 3" for character in characters))
    engine.expect("There is no room for another player.\n", patience=60)

    def bots():
        return sorted(re.findall(r"\n *\d+ +-?\d+ +\d+ (\w+) +bot ", engine.run("status")))

    crowd = ["Ada"] * 16 + ["Brick"] * 8 + ["Cog"] * 8
    assert bots() == crowd
    # News that the bots have had no frame to read when the level changes, as after a long frame of a busy server: with
    # the restart's own news, if it all came in that frame, more than their queues of server commands hold.
    before = len(engine.output())
    engine.run("; ".join(["say news"] * 40 + [change]))
    wait_until(lambda: engine.output()[before:].count(" entered the game") >= len(crowd), "the crowd's return")
    assert bots() == crowd
    assert "overflow" not in engine.output()
    engine.quit()


def test_a_bot_that_a_restart_keeps_is_announced_afresh_as_it_enters(serve, running):
    engine = serve(sv_lanForceRate=0)
    watcher = running(Client(engine.port, "Watcher"))
    watcher.enter_game()
    engine.send("addbot ada 3")
    engine.expect("Ada entered the game")

    def listing(name):
        return re.search(rf"(?m)^(\d+) {name}: at (\S+) (\S+) (\S+),", engine.run("players"))

    # Ada lands on the watcher, which gives her a point, unless she has one already.
    x, y, z = listing("Watcher").groups()[1:]
    number = listing("Ada")[1]
    engine.run(f"place {number} {x} {y} {z}")
    index = FIRST_PLAYER_STRING + int(number)

    def announcement():
        return watcher.session.gamestate.configstrings.get(index, "")

    watcher.wait(lambda: re.search(r"\\score\\-?[1-9]", announcement()), "her point")

    engine.run("map_restart 0")

    def before_entry():
        commands = watcher.commands()
        restart = next((at for at, text in enumerate(commands) if text.startswith("map_restart")), len(commands))
        after = commands[restart:]
        return next((after[:at] for at, text in enumerate(after) if text.startswith('print "Ada^7 entered')), None)

    # Published once, together with her entry line, and not in the frame of the restart.
    commands = watcher.wait(before_entry, "her entry into the new level")
    fresh = f'cs {index} "\\name\\Ada\\score\\0"'
    assert [text for text in commands if text.startswith(f"cs {index} ")] == [fresh]
    assert commands[-1] == fresh, commands
    engine.quit()


def test_a_full_server_of_bots_has_room_for_every_line_that_they_hear(serve, running):
    engine = serve(g_maxPlayers=33, sv_lanForceRate=0)
    player = running(Client(engine.port, "Newcomer"))
    player.enter_game()
    # Greetings and remarks, each heard by every bot in the crowd, and then a greeting that they all answer at once.
    engine.send("; ".join(f"addbot {character} 3" for character in ["ada", "brick", "cog", "ada"] * 8))
    wait_until(lambda: engine.output().count(" entered the game") >= 1 + 32, "the player and the crowd", patience=120)
    player.command("say hello")

    def answers():
        return [line for line in player.commands("chat") if re.search(r'\^2[^"]*, Newcomer"$', line)]

    player.wait(lambda: len(answers()) >= 32, "the crowd's answers")
    engine.run("status")
    assert "empty console message heap" not in engine.output()
    engine.quit()


def test_a_bot_tells_only_the_player_who_asks_where_it_is(serve, running):
    engine = serve(sv_lanForceRate=0)
    asker, other = running(Client(engine.port, "Asker")), running(Client(engine.port, "Other"))
    asker.enter_game(), other.enter_game()
    engine.send("addbot ada 4")
    asker.wait(lambda: any("Ada" in line for line in asker.commands("chat")), "the bot's greeting")

    def whereabouts(client):
        return [line for line in client.commands("chat") if "On my way to the" in line]

    asker.command("say where are you")
    asker.wait(lambda: whereabouts(asker), "the bot's answer")
    assert "Asker" in whereabouts(asker)[0]
    # Other's own answer comes after any that the bot would have sent to everyone.
    other.command("say where are you")
    other.wait(lambda: whereabouts(other), "the bot's answer")
    assert len(whereabouts(asker)) == 1 and len(whereabouts(other)) == 1 and "Other" in whereabouts(other)[0]


def test_bots_answer_a_greeting_only_after_the_player_has_seen_it(serve, running):
    engine = serve()
    player = running(Client(engine.port, "Newcomer"))
    player.enter_game()
    engine.send("addbot ada 1; addbot brick 1; addbot cog 1")
    player.wait(lambda: 'print "Cog^7 entered the game\n"' in player.commands("print"), "the last bot")

    arrivals = {}

    def answers():
        now = time.monotonic()
        for line in player.commands("chat"):
            arrivals.setdefault(line, now)
        return [line for line in arrivals if re.search(r'\^2[^"]*, Newcomer"$', line)]

    answers()
    player.command("say hello")
    player.wait(lambda: len(answers()) == 3, "three answers")
    # The console shows the last three lines over the game: answers in the frame of the line would hide it at once.
    said = arrivals['chat "Newcomer^7: ^2hello"']
    assert min(arrivals[line] for line in answers()) - said > 0.5, arrivals


def test_bots_score_against_each_other_on_the_yard(serve):
    engine = serve(bot_thinktime=50)
    for character in ("ada", "brick", "cog"):
        engine.send(f"addbot {character} 5")

    def best_score():
        return max((int(score) for _, score in SCORE.findall(engine.run("players"))), default=0)

    wait_until(lambda: best_score() >= 3, "a bot's third point", patience=120)
    assert re.search(r'"(Ada|Brick|Cog) fell to (Ada|Brick|Cog)\\n"', engine.output())
    engine.quit()
