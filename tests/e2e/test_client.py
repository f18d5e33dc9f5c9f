"""The whole client with the sample game: on its own server, and on another process's over a bad line."""

import os
import re
import signal
import struct
import zipfile

import pytest

from harness.client import DISCONNECTED, IN_GAME, await_state, join_game, screenshot_band
from harness.engine import free_port, wait_until, whole_line
from harness.sample import images_of, sample_with_modules
from peer.channel import MARKER
from peer.client import Client
from peer.relay import Relay


class LegacyRelay(Relay):
    """Takes the protocol out of the server's challenge, so that the client falls back to the legacy one."""

    def _forward(self, packet, way_out):
        packet, found = re.subn(rb"^(\xff{4}challengeResponse \S+ \S+) 71", rb"\1", packet)
        self.counts["downgraded"] += found
        super()._forward(packet, way_out)


class Gag(Relay):
    """Passes the handshake, and while `gagged` none of the client's channel packets."""

    gagged = True

    def _forward(self, packet, way_out):
        if self.gagged and way_out is self._back and not packet.startswith(MARKER):
            self.counts["gagged"] += 1
        else:
            super()._forward(packet, way_out)


@pytest.fixture
def server(start, tmp_path):
    engine = start("map yard", "echo serving", home=tmp_path / "server")
    engine.expect("serving\n")
    return engine


def expect_to_be_seen_moving(server, client, yaw):
    """The module can learn of the new direction only from a snapshot."""
    await_state(client, IN_GAME)
    x, y, z = re.search(r"at (\S+) (\S+) (\S+),", server.run("players")).groups()
    server.run(f"place 0 {x} {y} {z} {yaw}")
    wait_until(lambda: f"facing {yaw}\n" in client.run("whereami"), "the module to see its player turned")


def alarm_in_notice_band(client):
    """Counts the pixels where the game's notices go that have the red of its warnings."""
    band = screenshot_band(client, 150, 32)
    return sum(red > 200 and green < 110 and blue < 110 for red, green, blue in band)


def configstring(client, index):
    return re.search(rf"(?m)^ *{index}: (.*)", client.run("configstrings"))[1]


@pytest.mark.parametrize("relay_type", [Relay, LegacyRelay], ids=["current", "legacy"])
def test_a_client_follows_a_pure_server_over_a_bad_line(start_client, server, relay_type):
    with relay_type(server.port) as relay:
        client = start_client(f"connect 127.0.0.1:{relay.port}")
        server.expect("entered the game")
        assert bool(relay.counts["downgraded"]) == (relay_type is LegacyRelay)
        relay.loss = relay.repeats = relay.reordering = 0.15
        expect_to_be_seen_moving(server, client, 45)

        room = 1015 - len(configstring(client, 0)) - len(r"\f1\\f2\x")
        server.run(f"sets f1 {'x' * 300}")
        server.run(f"sets f2 {'x' * (room - 299)}")
        wait_until(lambda: len(configstring(client, 0)) == 1015, "a configstring that comes in pieces")

        client.run("set developer 1")
        server.run("map_restart 0")
        client.expect("serverCommand: .* map_restart")
        client.run("set developer 0")
        expect_to_be_seen_moving(server, client, 90)

        server.send("map yard")
        client.expect("CL_InitCGame")
        expect_to_be_seen_moving(server, client, 135)
        assert all(relay.counts[mishap] for mishap in ("loss", "repeats", "reordering"))

        client.run("cl_timeout 5")
        relay.loss = 1
        client.expect("Server connection timed out.\n")
        await_state(client, DISCONNECTED)
        client.quit()


def test_a_silent_server_brings_up_a_notice_that_goes_when_it_answers_again(start_client, server):
    client = start_client(f"connect 127.0.0.1:{server.port}")
    await_state(client, IN_GAME)
    assert alarm_in_notice_band(client) < 10
    os.kill(server.process.pid, signal.SIGSTOP)
    try:
        # The red of the words, some hundred pixels in the smallest window.
        wait_until(lambda: alarm_in_notice_band(client) > 40, "the notice")
        assert "state: 8\n" in client.run("clientinfo")
    finally:
        os.kill(server.process.pid, signal.SIGCONT)
    wait_until(lambda: alarm_in_notice_band(client) < 10, "the notice to go")
    client.quit()


def test_a_client_unheard_while_joining_is_let_go_and_joins_again(start_client, server, running):
    relay = running(Gag(server.port))
    server.run("set developer 1")
    client = start_client(f"connect 127.0.0.1:{relay.port}", cl_timeout=6)
    server.expect("Going from CS_FREE to CS_CONNECTED for ")
    # The server frees the silent slot without a word, to anyone.
    server.expect("Going to CS_ZOMBIE for ")
    assert relay.counts["gagged"] >= 3 and "state: 5\n" in client.run("clientinfo")
    relay.gagged = False
    client.expect("Server connection timed out.\n")
    assert join_game(client) == 1
    assert "timed out" not in server.output()
    client.quit()


def test_a_server_whose_ipv4_address_is_written_in_ipv6_form_is_joined_through_ipv4(start_client, server):
    # With IPv6 on, which carries IPv6 alone.
    client = start_client(f"connect [::ffff:127.0.0.1]:{server.port}", net_enabled=3, net_ip6="::1",
                          net_port6=free_port())
    client.expect(f"resolved to 127.0.0.1:{server.port}\n")
    await_state(client, IN_GAME)
    assert re.search(r"(?m)^ 0 .* 127\.0\.0\.1 ", server.run("status"))
    client.quit()
    assert "Sys_SendPacket" not in client.output()


def test_a_kicked_client_learns_why_and_can_come_back(start_client, server):
    server.run("sv_reconnectlimit 0")
    client = start_client(f"connect 127.0.0.1:{server.port}")
    await_state(client, IN_GAME)
    server.run("clientkick 0")
    await_state(client, DISCONNECTED)
    assert client.variable("com_errorMessage") == "Server disconnected - was kicked"

    client.run("reconnect")
    expect_to_be_seen_moving(server, client, 45)
    client.run("disconnect")
    server.expect("disconnected")
    client.quit()


def test_a_players_password_reaches_the_server_and_takes_its_private_slot(start_client, start, tmp_path):
    server = start("map yard", "echo serving", home=tmp_path / "server", sv_maxclients=2, sv_privateClients=1,
                   sv_privatePassword="hush")
    server.expect("serving\n")
    client = start_client("setu password hush", f"connect 127.0.0.1:{server.port}")
    await_state(client, IN_GAME)
    # Without the password the first slot, the private one, stays free.
    assert re.search(r"(?m)^ 0 .* 127\.0\.0\.1 ", server.run("status"))
    assert "is secret" not in client.output()
    client.quit()


def test_a_client_follows_its_server_into_another_game_directory(start_client, start, tmp_path):
    server = start("map yard", "echo serving", home=tmp_path / "server", fs_game="other")
    server.expect("serving\n")
    client = start_client(f"connect 127.0.0.1:{server.port}")
    server.expect("entered the game")
    client.run("writeconfig proof")
    assert (client.home / "other/proof.cfg").exists()
    client.quit()


@pytest.mark.parametrize("own_game", [{}, {"fs_game": "pelvar"}], ids=["implied", "on the command line"])
def test_the_command_line_outlasts_a_change_of_game_but_not_the_servers_settings(start_client, start, home, tmp_path,
                                                                                  own_game):
    server = start("devmap yard", "echo serving", home=tmp_path / "server", fs_game="basevx")
    server.expect("serving\n")
    for game in ("pelvar", "basevx"):
        (home / game).mkdir(exist_ok=True)
        (home / f"{game}/autoexec.cfg").write_text(f"set com_maxfps 60\nset tag scripted\necho configured for {game}\n")
    # The harness's command line also holds "set logfile 2" and "set com_maxfps 30".
    client = start_client(f"connect 127.0.0.1:{server.port}", tag="typed", timescale=0.9, **own_game)
    log = home / "pelvar/zxconsole.log"  # It stays open in the game directory where it was opened.

    def logged_after(mark, text):
        wait_until(lambda: text in log.read_text("latin-1").rpartition(mark)[2], f"{text!r} in the log after {mark!r}")

    def settings():
        return {name: client.variable(name) for name in ("fs_game", "logfile", "com_maxfps", "tag", "timescale")}

    await_state(client, IN_GAME)
    assert settings() == {"fs_game": "", "logfile": "2", "com_maxfps": "30", "tag": "typed", "timescale": "1"}
    logged_after("configured for basevx", '"com_maxfps" is:"30^7"')
    text = log.read_text("latin-1")
    assert (text.count("configured for pelvar"), text.count("configured for basevx")) == (1, 1)
    assert not re.search("protected|read only|can be set only", client.output())

    client.run("game_restart pelvar")  # Away from the server the whole command line applies again.
    assert settings() == {"fs_game": "pelvar", "logfile": "2", "com_maxfps": "30", "tag": "typed", "timescale": "0.9"}
    logged_after("configured for pelvar", '"timescale" is:"0.9^7"')
    assert not re.search("protected|read only|can be set only", client.output())
    client.quit()


def test_a_join_that_fails_in_the_servers_game_returns_to_the_players_own_settings(build, start_client, start,
                                                                                   tmp_path):
    server = start("map yard", "echo serving", home=tmp_path / "server", fs_game="basevx")
    server.expect("serving\n")
    game = sample_with_modules(tmp_path / "game", {**images_of(build), "vm/built.txt": b"elsewhere"})
    client = start_client(f"connect 127.0.0.1:{server.port}", base=game, tag="typed", timescale=0.9)
    client.expect("Server disconnected: Unpure client detected")
    client.expect("execing default.cfg\n")  # Back in the player's game directory.
    await_state(client, DISCONNECTED)
    settings = [client.variable(name) for name in ("fs_game", "tag", "timescale", "logfile")]
    assert settings == ["pelvar", "typed", "0.9", "2"]
    client.quit()


def test_a_player_whose_modules_differ_from_a_pure_servers_is_told_which_archive(build, start_client, server, tmp_path):
    # Any change to the archive's contents hides it.
    game = sample_with_modules(tmp_path / "game", {**images_of(build), "vm/built.txt": b"elsewhere"})
    client = start_client(f"connect 127.0.0.1:{server.port}", base=game)
    client.expect(r"The archive that holds vm/ui\.zvm here, basevx/modules\.pk3, is not one of this pure server's: "
                  r"the server's modules differ from yours\.\n\*+\nERROR: VM_Create on UI failed\n")
    assert client.variable("com_errorMessage") == "VM_Create on UI failed"
    client.quit()


@pytest.mark.parametrize("native", [False, True], ids=["bytecode", "libraries"])
def test_a_local_game_outlasts_restarts_and_an_error_leads_to_the_menu(start_client, build, native):
    libraries = {"vm_ui": 0, "vm_cgame": 0, "sv_pure": 0, "fs_steampath": build.path(build.folder / "modules")}
    engine = start_client("map yard", developer=1, **(libraries if native else {}))
    engine.run("set developer 0")
    expect_to_be_seen_moving(engine, engine, 10)
    assert engine.run("vminfo").count("native") == (2 if native else 0)

    for yaw, command in enumerate(["vid_restart", "vid_restart keep_window", "snd_restart", "map yard"], 20):
        # A video restart is ignored for half a second after a level has started.
        wait_until(lambda: "CL_InitCGame" in engine.run(f"{command}; wait 20"), command)
        expect_to_be_seen_moving(engine, engine, yaw)

    engine.send("error drop")
    engine.expect("ERROR: Testing drop error")
    await_state(engine, DISCONNECTED)
    assert engine.variable("sv_running") == "0"
    engine.run("map yard")
    expect_to_be_seen_moving(engine, engine, 30)
    engine.quit()


# What the main menu draws with, each given a wave that no table can draw. Listed before the sample's own scripts,
# these take their place.
UNDRAWABLE_MENU_SHADERS = """
gfx/2d/backdrop
{
    nopicmip
    {
        map gfx/2d/backdrop
        blendFunc blend
        alphaGen wave noise 1 0 0 1
        rgbGen vertex
    }
}

gfx/2d/bigchars
{
    nomipmaps
    {
        map gfx/2d/bigchars
        blendFunc blend
        rgbGen vertex
        rgbGen wave
    }
}

gfx/effects/glow
{
    cull none
    deformVertexes wave 100 noise 0 4 0 1
    {
        clampmap gfx/effects/glow
        blendFunc add
        rgbGen vertex
        tcMod stretch noise 1 0.5 0 1
    }
}

white
{
    deformVertexes move 0 4 0 noise 0 1 0 1
    {
        map $whiteimage
        blendFunc blend
        rgbGen vertex
    }
}
"""
UNDRAWABLE_WAVES = [("alphaGen wave", "gfx/2d/backdrop"), ("rgbGen wave", "gfx/2d/bigchars"),
                    ("deformVertexes wave", "gfx/effects/glow"), ("tcMod stretch", "gfx/effects/glow"),
                    ("deformVertexes move", "white")]


def damaged_archive(path):
    """An archive of files that the renderer reads while it starts, each damaged in its own way."""
    modifiers = "".join(f"tcMod rotate {speed}\n" for speed in range(1, 6))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("scripts/broken.shader",
                         f"projectionShadow\n{{\n{{\nmap $whiteimage\n{modifiers}}}\n}}\n"
                         "flareShader\n{\n{\nmap gfx/broken.tga\n}\n}\n" + UNDRAWABLE_MENU_SHADERS)
        archive.writestr("gfx/broken.tga", b"\0\0\2" + bytes(9) + b"\x40\0\x40\0\x20\0" + bytes(100))
        archive.writestr("scripts/unreadable.shader", "sun { { map $whiteimage } }\n")
        listed = archive.getinfo("scripts/unreadable.shader")
    # The entry's own header names another method than the archive's directory does.
    with open(path, "r+b") as file:
        file.seek(listed.header_offset + 8)
        file.write(struct.pack("<H", 99))


def test_a_damaged_archive_in_the_game_folder_leaves_the_client_at_its_menu(start_client, home):
    damaged_archive(home / "pelvar/broken.pk3")
    client = start_client()
    warnings = ["WARNING: too many tcMod stages in shader 'projectionShadow' (max is 4)",
                "LoadTGA: file truncated (gfx/broken.tga)",
                "WARNING: Couldn't load scripts/unreadable.shader",
                *(f"WARNING: invalid waveform function for '{line}' in shader '{shader}'"
                  for line, shader in UNDRAWABLE_WAVES)]

    def printed(warning):
        found = re.search(whole_line(re.escape(warning)), client.output())
        assert found or client.process.poll() is None, f"the client ended:\n{client.output()[-6000:]}"
        return found

    for warning in warnings:
        wait_until(lambda: printed(warning), lambda: f"{warning!r} in:\n{client.output()[-6000:]}")
    await_state(client, DISCONNECTED)
    assert "ERROR" not in client.output()
    # The title of the main menu is white on blue.
    assert sum(min(pixel) > 200 for pixel in screenshot_band(client, 84, 72)) > 200
    assert client.process.poll() is None
    client.quit()


def test_a_fresh_match_loads_its_map_once(start_client):
    engine = start_client("exec match")
    engine.expect("Cog entered the game")
    assert engine.output().count("Server Initialization") == 1 and "restarting" not in engine.output()
    engine.quit()


def test_on_a_listen_server_each_player_sees_each_chat_line_once(start_client, running):
    host = start_client("map yard", name="Host", sv_pure=0)
    await_state(host, IN_GAME)
    guest = running(Client(host.port, "Guest"))
    guest.enter_game()
    host.run("say from the host")
    guest.command("say from the guest")
    # The host's client-game module prints what the server sends to everyone. The two lines reach the server by
    # different ways, so either may come first.
    shown = ("Host: from the host", "Guest: from the guest")
    wait_until(lambda: all(re.search(f"(?m)^{line}$", host.output()) for line in shown), lambda: host.output()[-3000:])
    guest.wait(lambda: len(guest.commands("chat")) >= 2, "both lines")
    assert sorted(guest.commands("chat")) == ['chat "Guest^7: ^2from the guest"', 'chat "Host^7: ^2from the host"']
    assert [host.output().count(text) for text in ("from the host", "from the guest")] == [1, 1]
    host.quit()


def test_a_client_can_become_a_dedicated_server_and_a_client_again(start_client):
    engine = start_client()
    engine.run("dedicated 1; wait 3")
    assert engine.variable("cl_running") == "0"
    engine.run("dedicated 0; wait 3; map yard")
    expect_to_be_seen_moving(engine, engine, 45)
    engine.quit()


def commands(engine):
    return set(re.findall(r"(?m)^(\S+)$", engine.run("cmdlist")))


def test_each_subsystem_takes_its_commands_away_when_it_stops(start, start_client):
    dedicated = commands(start())
    engine = start_client(s_initsound=1)
    menu = commands(engine)
    assert {"vid_restart", "gfxinfo", "s_info"} <= menu - dedicated

    engine.run("map yard")
    await_state(engine, IN_GAME)
    game = commands(engine)
    for restart, shown in [("vid_restart", "----- R_Init -----"), ("snd_restart", "Sound initialization")]:
        # A video restart is ignored for half a second after a level has started.
        wait_until(lambda: shown in engine.run(f"{restart}; wait 5"), restart)
        assert commands(engine) == game, restart

    engine.run("disconnect; dedicated 1; wait 3")
    assert commands(engine) == dedicated
    engine.run("dedicated 0; wait 3")
    assert commands(engine) == menu
    engine.quit()
