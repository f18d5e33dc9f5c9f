"""The dedicated server with the sample game, as a client that shares none of its code finds it."""

import random
import re
import select
import zipfile

import pytest

from harness.engine import SAMPLE, wait_until
from peer.channel import MARKER, udp_socket
from peer.client import Client
from peer.delta import vector
from peer.relay import Relay
from peer.session import LEVEL_PARITY, NOT_ACTIVE, parse_info

BAD_LINE = {"loss": 0.2, "repeats": 0.15, "reordering": 0.15}
FIRST_PLAYER_STRING = 32
ATTACK = 1
BEAM = 1


@pytest.fixture
def serve(start):
    """Starts a server on "yard", and waits until the game has made room for its players."""
    def start_server(**variables):
        engine = start("map yard", "echo serving", **{"sv_pure": 0, "sv_lanForceRate": 0, **variables})
        engine.expect("serving\n")
        return engine

    return start_server


def write_archive(path, files):
    with zipfile.ZipFile(path, "w") as archive:
        for name, contents in files.items():
            archive.writestr(name, contents)
    return path


@pytest.fixture
def archives(home):
    """What an honest client has loaded. The server only looks for the two modules, and never runs them."""
    modules = write_archive(home / "pelvar/client.pk3", {"vm/cgame.zvm": "one", "vm/ui.zvm": "two"})
    return [modules, SAMPLE / "basevx/pak1.pk3"]


def place(engine, client, x, y, yaw=0):
    """Puts the player on the ground, and waits until it knows."""
    engine.run(f"place {client.session.gamestate.client_number} {x} {y} 25 {yaw}")
    return client.wait_for_snapshot(lambda seen: vector(seen.player, "origin")[:2] == (x, y))


def frag(engine, killer, victim):
    """The killer lands on the victim, and the test waits until the victim has returned."""
    def listing(name):
        return re.search(rf"(?m)^(\d+) {name}: at (\S+) (\S+) (\S+), health (\d+),", engine.run("players"))

    x, y, z = listing(victim).groups()[1:4]
    assert f"{victim} fell to {killer}" in engine.run(f"place {listing(killer)[1]} {x} {y} {z}")
    wait_until(lambda: listing(victim)[5] == "100", f"{victim} to return")


def ask(port, request, host):
    with udp_socket(host) as asker:
        def answer():
            asker.sendto(MARKER + request.encode(), ("127.0.0.1", port))
            return select.select([asker], [], [], 2)[0] and asker.recv(65536)

        return wait_until(answer, f"an answer to {request}").removeprefix(MARKER).decode("latin-1")


@pytest.mark.parametrize("protocol", [68, 71])
def test_a_player_joins_a_pure_server_plays_through_two_levels_and_leaves(serve, running, archives, protocol):
    engine = serve(sv_pure=1)
    client = running(Client(engine.port, "Ann", protocol, archives=archives))
    first = client.enter_game()
    level = client.session.gamestate
    assert parse_info(level.configstrings[0])["mapname"] == "yard" and level.configstrings[2] == "The Yard"
    assert client.session.system_info["sv_pure"] == "1" and level.baselines
    assert re.search(r"\n 0 +0 +\d+ Ann +127.0.0.1 +90000\n", engine.run("status"))

    place(engine, client, -200, -200, yaw=90)
    client.controls = {"forward": 127}
    moved = client.wait_for_snapshot(lambda seen: seen.is_delta and seen.player["origin[1]"] > -150)
    assert moved.player["origin[0]"] == pytest.approx(-200, abs=1)
    client.controls = {}

    # The percent sign and the accent travel as dots, and the legacy encoding is keyed with both texts.
    client.command('say "100% caf\xe9"')
    assert client.wait_for_command("chat") == 'chat "Ann^7: ^2100. caf."'
    assert engine.output().count("100. caf.") == 1 and "say: Ann: 100. caf.\n" in engine.output()
    client.command('userinfo "\\name\\Anna\\snaps\\40\\rate\\90000"')
    client.wait(lambda: "Anna" in level.configstrings[FIRST_PLAYER_STRING], "the new name")

    first_id = client.session.server_id
    engine.run("map_restart 0")
    client.wait_for_command("map_restart")
    client.wait_for_snapshot(lambda seen: (seen.flags ^ first.flags) & LEVEL_PARITY)
    client.wait(lambda: client.session.server_id != first_id, "the new identifier")
    client.command("say again")
    assert client.session.gamestate is level

    engine.run("map yard")
    client.wait(lambda: client.session.gamestate.feed != level.feed, "the next gamestate")
    assert client.enter_game().player["stats"][0] == 100

    client.disconnect()
    assert client.wait_for_command("disconnect") == 'disconnect "disconnected"'
    wait_until(lambda: "127.0.0.1" not in engine.run("status"), "the slot to be freed")
    engine.quit()


def test_a_foreign_archive_and_a_ban_keep_a_player_out(serve, running, archives, tmp_path):
    engine = serve(sv_pure=1)
    foreign = write_archive(tmp_path / "cheat.pk3", {"scripts/walls.shader": "clear"})
    cheat = running(Client(engine.port, archives=[*archives, foreign]))
    assert "Unpure client detected" in cheat.wait_for_command("disconnect")

    pest = running(Client(engine.port, "Pest", host="127.0.0.2", archives=archives))
    pest.enter_game()
    engine.run("filter Pest date +1d reason Tomorrow")
    assert pest.wait_for_command("disconnect") == 'disconnect "Tomorrow"'
    engine.quit()

    engine = serve()
    returning = running(Client(engine.port, "Innocent", host="127.0.0.2"))
    returning.wait(lambda: returning.printed.startswith("Tomorrow\n"), "the refusal")
    running(Client(engine.port, "Pest", host="127.0.0.3")).enter_game()


def test_a_change_of_filter_file_waits_for_the_next_map_unless_the_filter_commands_run(serve, running, home):
    (home / "pelvar/filter.txt").write_text('name "Pest" drop "Go away"\n')
    engine = serve()
    hosts = (f"127.0.0.{number}" for number in range(2, 100))

    def refused():
        pest = running(Client(engine.port, "Pest", host=next(hosts)))
        pest.wait(lambda: pest.printed, "an answer")
        return pest.printed == "Go away\n"

    def admitted():
        running(Client(engine.port, "Pest", host=next(hosts))).enter_game()
        return True

    # As docs/server.md has it.
    engine.run('sv_filter ""')
    assert refused()
    engine.run("map yard")
    assert admitted()
    engine.run("sv_filter filter.txt")
    assert admitted()
    engine.run("map yard")
    assert refused()
    engine.run('sv_filter ""')
    assert engine.run('filtercmd ip "203.0.113.1" drop') == "Filter system is not enabled.\n"
    assert admitted()


@pytest.mark.parametrize("protocol", [68, 71])
def test_a_bad_line_changes_neither_the_world_nor_the_commands(serve, running, protocol):
    engine = serve(sv_floodProtect=0)
    relay = running(Relay(engine.port, host="127.0.0.2", **BAD_LINE))
    far = running(Client(relay.port, "Far", protocol, snaps=125))
    near = running(Client(engine.port, "Near", snaps=125))
    far.enter_game(), near.enter_game()
    place(engine, far, -300, -100)
    place(engine, near, -100, -100)

    # Far walks at Near and shoots it dead, while both chat.
    far.controls = {"forward": 40, "buttons": ATTACK}
    lines = [f"line{number}" for number in range(60)]
    for start in range(0, len(lines), 6):
        far.command(*(f"say {line}" for line in lines[start:start + 6]))
    far.wait_for_snapshot(lambda seen: seen.player["persistant"][0] >= 1)
    far.controls = {}
    for client in (far, near):
        client.wait(lambda: len(client.commands("chat")) >= len(lines), "all lines")
        assert client.commands("chat") == [f'chat "Far^7: ^2{line}"' for line in lines]

    def agrees_with_the_game():
        player = far.session.snapshot.player
        x, y, z = (round(value) for value in vector(player, "origin"))
        return (f"Far: at {x} {y} {z}, health {player['stats'][0]}, ammo {player['ammo'][BEAM]}, "
                f"score {player['persistant'][0]}\n") in engine.run("players")

    wait_until(agrees_with_the_game, lambda: f"{far.session.snapshot.player} to be the game's state")

    # Moment by moment, the deltas over the bad line add up to what the clean line showed.
    with far.lock, near.lock:
        clean = {seen.time: seen for seen in near.session.gamestate.snapshots.values()}
        pairs = [(seen, clean[seen.time]) for seen in far.session.gamestate.snapshots.values() if seen.time in clean]
    compared = 0
    for seen, truth in pairs:
        for number in seen.entities.keys() & truth.entities.keys():
            assert seen.entities[number] == truth.entities[number]
        if (body := truth.entities.get(seen.player["clientNum"])) and not seen.flags & NOT_ACTIVE:
            assert vector(body, "pos.trBase") == vector(seen.player, "origin")
            compared += seen.is_delta
    assert compared >= 10 and all(relay.counts[mishap] for mishap in BAD_LINE)


def test_the_leader_wins_when_the_limit_is_lowered_and_a_shared_lead_plays_on(serve, running):
    engine = serve(fraglimit=0)
    for name in ("Ada", "Bob"):
        running(Client(engine.port, name)).enter_game()

    def winners():
        return re.findall(r'broadcast: print "(\w+) wins', engine.output())

    frag(engine, "Ada", "Bob")
    frag(engine, "Bob", "Ada")
    engine.run("fraglimit 1; wait 20")
    assert winners() == []

    engine.run("fraglimit 0")
    frag(engine, "Ada", "Bob")
    engine.run("fraglimit 1; wait 20")
    # Bob reaches the limit while Ada leads.
    frag(engine, "Bob", "Ada")
    assert winners() == ["Ada"]


def test_the_door_hides_the_vault_until_it_opens(serve, running):
    engine = serve()
    outside, inside = running(Client(engine.port, "Outside")), running(Client(engine.port, "Inside"))
    outside.enter_game(), inside.enter_game()
    hidden = inside.session.gamestate.client_number
    place(engine, inside, 900, -192)
    place(engine, outside, 100, -192)
    shut = outside.wait_for_snapshot(lambda seen: hidden not in seen.entities)

    outside.controls = {"forward": 127}
    opened = outside.wait_for_snapshot(lambda seen: hidden in seen.entities)
    assert opened.player["origin[0]"] > 300
    assert opened.hidden_areas.bit_count() == shut.hidden_areas.bit_count() - 1


@pytest.mark.parametrize("protocol", [68, 71])
def test_a_download_arrives_whole_over_a_bad_line(serve, running, home, protocol):
    # The byte with the longest code makes blocks that need two fragments.
    contents = random.Random(7).randbytes(16_000) + b"\xf7" * 3000
    archive = write_archive(home / "pelvar/extra.pk3", {"sound/noise.wav": contents})
    engine = serve(sv_noReferencedPaks=0, sv_allowDownload=1)
    relay = running(Relay(engine.port, loss=0.1, repeats=0.1, reordering=0.05))
    client = running(Client(relay.port, protocol=protocol, plays=False))

    download = client.download("pelvar/extra.pk3")
    assert "pelvar/extra" in client.session.system_info["sv_referencedPakNames"].split()
    assert download.data == archive.read_bytes() and download.size == len(download.data)
    engine.expect('file "pelvar/extra.pk3" completed')

    relay.loss = relay.reordering = 0
    assert "is not referenced" in client.download("pelvar/vxconfig.cfg").refusal
    stale = client.session.gamestate
    client.command("donedl")
    client.wait(lambda: client.session.gamestate is not stale, "the gamestate after the download")
    client.plays = True
    client.enter_game()


def test_a_player_is_listed_and_kicked_and_its_password_never_shown(serve, running):
    engine = serve(rconPassword="sesame", developer=1)
    client = running(Client(engine.port, "Ann", password="hunter2"))
    client.enter_game()
    client.command('userinfo "\\name\\Ann\\password\\hunter2"')
    assert parse_info(ask(engine.port, "getinfo", "127.0.0.2"))["clients"] == "1"
    assert re.fullmatch(r'statusResponse\n.*\n0 \d+ "Ann"\n', ask(engine.port, "getstatus", "127.0.0.3"))
    ask(engine.port, "rcon sesame kick Ann", "127.0.0.4")
    assert client.wait_for_command("disconnect") == 'disconnect "was kicked"'
    assert "clientCommand: Ann" in engine.output() and "hunter2" not in engine.output()


def test_players_go_on_through_a_flood_and_are_told_of_the_end(serve, running):
    engine = serve()
    client = running(Client(engine.port))
    client.enter_game()
    junk = random.Random(3)
    with udp_socket() as flooder:
        for _ in range(10):
            for prefix in (b"", MARKER, MARKER + b"getstatus ", MARKER + b"connect ", MARKER + b"rcon ") * 20:
                flooder.sendto(prefix + junk.randbytes(junk.randrange(200)), ("127.0.0.1", engine.port))
            before = client.session.snapshot.player["commandTime"]
            client.wait_for_snapshot(lambda seen: seen.player["commandTime"] > before)
    engine.quit()
    assert client.wait_for_command("disconnect") == 'disconnect "Server quit"'
