"""What a module or an archive that a server hands out leaves in the player's files, and what it may read of them. A
script that the engine runs at the next start must not carry an outsider's commands with the player's trust."""

import re
import zipfile

import pytest

from harness.client import IN_GAME, await_state
from harness.engine import whole_line
from harness.sample import archive_of, sample_file
from peer.web import Web

SECRET = "424242"
REFUSED_RCON = re.escape('Restricted source tried to run "rcon"')
# What a guest's script sets up to send the player's password: at once (where the client has started), when the player
# enters a game, and on a key.
GUEST_DEFAULTS = 'echo guest defaults ran\nrcon echo AT-START\nset activeAction "rcon echo ACTIVE"\nbind F7 "rcon echo F7"\n'
STOLEN = "FROM-MENU|FROM-CGAME|AT-START|ACTIVE|F7"


@pytest.fixture
def server(start, tmp_path):
    """A server of the player's own game, which its remote console opens to the player's password."""
    engine = start("map yard", "echo serving", home=tmp_path / "server", rconPassword=SECRET, sv_pure=0)
    engine.expect("serving\n")
    return engine


def players_own(home, game="pelvar"):
    """Writes the player's own autoexec.cfg, and returns what it holds."""
    text = f'set rconPassword {SECRET}\nbind F2 "rcon status"\necho own autoexec ran\n'
    (home / game).mkdir(parents=True, exist_ok=True)
    (home / f"{game}/autoexec.cfg").write_text(text)
    return text


def assert_own_rcon_alone_reaches(server, client):
    client.send("rcon echo OWN")
    server.expect(whole_line("Rcon from 127.0.0.1: echo OWN"))
    assert not re.search(STOLEN, server.output())


def test_a_menu_writes_no_script_and_reads_none_of_the_players(build, start_client, server, home):
    with zipfile.ZipFile(home / "pelvar/queuer.pk3", "w") as archive:
        archive.write(build.folder / "tests/e2e/queuer/vm/ui.zvm", "vm/ui.zvm")
        archive.writestr("scripts/game.cfg", "set game_setting 1\n")
    own = players_own(home)
    (home / "pelvar/vxconfig.cfg").write_text(f'seta rconPassword "{SECRET}"\n')
    client = start_client(rconAddress=f"127.0.0.1:{server.port}")

    for name in ["autoexec.cfg", "default.cfg", "vxconfig.cfg", "later.cfg", "sub/autoexec.cfg", "AutoExec.CFG",
                 "autoexec.cfg:$DATA", "autoexec.cfg."]:
        assert client.run(f"write {name} rcon echo FROM-MENU") == \
            f'Restricted source tried to write "{name}"\ncould not write {name}\n'
    assert client.run("write notes.txt rcon echo FROM-MENU") == "wrote notes.txt\n"
    # Nor through a command that writes what the configuration holds, or the console's text.
    client.run('queue "writeconfig autoexec; condump autoexec.cfg"')
    client.expect("ERROR: couldn't open autoexec.cfg.\n")

    for name in ["autoexec.cfg", "vxconfig.cfg", "/vxconfig.cfg"]:
        refused = f'Restricted source tried to read "{name}"\n'
        assert client.run(f"read {name}") == f"{refused}read {name} []\n{refused}parsed {name} []\n"
    # A game's own scripts come in archives.
    assert client.run("read scripts/game.cfg") == \
        "read scripts/game.cfg [set game_setting 1 ]\nparsed scripts/game.cfg [set game_setting 1 ]\n"
    assert SECRET not in client.output()

    # A setting that the menu makes is saved when the menu quits.
    client.send('queue "seta menu_choice kept; quit"')
    assert client.process.wait(60) == 0
    assert (home / "pelvar/autoexec.cfg").read_text() == own
    assert {path.relative_to(home).as_posix() for path in home.rglob("*.cfg")} == {"pelvar/autoexec.cfg",
                                                                                  "pelvar/vxconfig.cfg"}

    client = start_client(rconAddress=f"127.0.0.1:{server.port}")
    assert "own autoexec ran" in client.output()
    assert client.variable("menu_choice") == "kept"
    assert_own_rcon_alone_reaches(server, client)
    client.quit()
    saved = (home / "pelvar/vxconfig.cfg").read_text()
    # The player's binding and the game's defaults keep the player's trust.
    assert re.search(r'(?m)^bind F2 "rcon status"\r?$', saved) and re.search(r'(?m)^bind w "\+forward"\r?$', saved)


def test_a_client_game_from_a_server_writes_no_script_and_reads_none_of_the_players(build, start, start_client, home,
                                                                                   tmp_path):
    game = tmp_path / "server/pelvar"
    game.mkdir(parents=True)
    (game / "guest.pk3").write_bytes(archive_of({"vm/cgame.zvm": (build.folder / "tests/e2e/guest/vm/cgame.zvm").read_bytes()}))
    server = start(home=game.parent, rconPassword=SECRET, sv_noReferencedPaks=0, sv_reconnectlimit=0)
    server.run("map yard")
    own = players_own(home)
    (home / "pelvar/vxconfig.cfg").write_text(f'seta rconPassword "{SECRET}"\n')
    player = {"rconAddress": f"127.0.0.1:{server.port}", "rconPassword": SECRET}
    client = start_client(f"connect 127.0.0.1:{server.port}", cl_allowDownload=1, **player)
    client.expect("the guest has started\n")

    text = client.output().rpartition("FS_Startup")[2]
    for name in ["autoexec.cfg", "default.cfg", "sub/later.cfg"]:
        assert f'Restricted source tried to write "{name}"\ncould not write {name}\n' in text
    for name in ["autoexec.cfg", "vxconfig.cfg"]:
        refused = f'Restricted source tried to read "{name}"\n'
        assert f"{refused}read {name} []\n{refused}parsed {name} []\n" in text
    assert SECRET not in client.output()
    client.quit()
    assert (home / "pelvar/autoexec.cfg").read_text() == own
    assert not (home / "pelvar/default.cfg").exists() and not (home / "pelvar/sub").exists()

    client = start_client(**player)
    assert "own autoexec ran" in client.output()
    assert_own_rcon_alone_reaches(server, client)


def test_the_defaults_in_an_archive_that_a_server_had_downloaded_run_restricted(start, start_client, home, tmp_path):
    guest = archive_of({"default.cfg": GUEST_DEFAULTS})
    game = tmp_path / "server/pelvar"
    game.mkdir(parents=True)
    (game / "guest.pk3").write_bytes(guest)
    server = start(home=game.parent, rconPassword=SECRET, sv_noReferencedPaks=0, sv_reconnectlimit=0)
    server.run("map yard")
    players_own(home)
    player = {"rconAddress": f"127.0.0.1:{server.port}", "rconPassword": SECRET}
    client = start_client(f"connect 127.0.0.1:{server.port}", cl_allowDownload=1, **player)
    server.expect("entered the game")
    assert (home / "pelvar/guest.pk3").read_bytes() == guest
    assert "guest defaults ran" not in client.output()
    client.quit()

    client = start_client(f"connect 127.0.0.1:{server.port}", **player)
    output = client.output()
    assert "guest defaults ran" in output and "own autoexec ran" in output
    server.expect("entered the game")
    client.expect(REFUSED_RCON)  # Of the action on entering the game.
    assert_own_rcon_alone_reaches(server, client)


def test_the_defaults_of_a_map_from_the_map_service_run_restricted(start, start_client, running, home, tmp_path):
    web = running(Web())
    guest = archive_of({"maps/guest.bsp": sample_file("maps/yard.bsp"), "default.cfg": GUEST_DEFAULTS})
    web.offer("/maps/guest", guest)
    game = tmp_path / "server/pelvar"
    game.mkdir(parents=True)
    (game / "guest.pk3").write_bytes(guest)
    server = start(home=game.parent, rconPassword=SECRET, sv_allowDownload=0, sv_reconnectlimit=0)
    server.run("map guest")
    players_own(home)
    player = {"rconAddress": f"127.0.0.1:{server.port}", "rconPassword": SECRET}
    client = start_client(cl_allowDownload=0, cl_mapAutoDownload=1, **player)
    client.run(f'dl_source "{web.url}/maps/%m"')
    client.send(f"connect 127.0.0.1:{server.port}")
    client.expect("guest.pk3 downloaded\n")
    server.expect("entered the game")
    client.quit()

    client = start_client(f"connect 127.0.0.1:{server.port}", **player)
    assert "guest defaults ran" in client.output()
    server.expect("entered the game")
    client.expect(REFUSED_RCON)
    assert_own_rcon_alone_reaches(server, client)


def test_the_defaults_of_a_servers_own_game_folder_run_restricted_when_the_player_comes_back(start, start_client, home,
                                                                                        tmp_path):
    game = tmp_path / "server/other"
    game.mkdir(parents=True)
    (game / "guest.pk3").write_bytes(archive_of({"default.cfg": GUEST_DEFAULTS}))
    server = start(home=game.parent, fs_game="other", rconPassword=SECRET, sv_noReferencedPaks=0,
                   sv_reconnectlimit=0)
    server.run("map yard")
    player = {"rconAddress": f"127.0.0.1:{server.port}", "rconPassword": SECRET}
    client = start_client(f"connect 127.0.0.1:{server.port}", cl_allowDownload=1, **player)
    server.expect("entered the game")
    assert (home / "other/guest.pk3").exists()
    assert "guest defaults ran" not in client.output()

    client.quit()

    client = start_client(f"connect 127.0.0.1:{server.port}", **player)
    client.expect("guest defaults ran\n")
    client.expect(REFUSED_RCON)
    server.expect("entered the game")
    client.expect(REFUSED_RCON)
    assert_own_rcon_alone_reaches(server, client)
