"""The dedicated server against its operator's slips and against players and neighbours who mean harm, and a player
against servers and web servers that do."""

import re
import select
import socket
import struct
import zipfile

import pytest

from harness.client import IN_GAME, await_state
from harness.engine import PATIENCE, wait_until, whole_line
from peer.channel import MARKER, udp_socket
from peer.client import Client
from peer.server import Server, info
from peer.web import Web

FORGED = "Rcon from 10.9.8.7: kick all"
FORGED_START = "Rcon from 10.9.8.7"  # Of a name too, which is cut short.
# A terminal's escape sequence that clears the line, then a bell, a backspace, delete, a vertical tab, a form feed and a
# carriage return.
CONTROLS = "\x1b[2K\x07\x08\x7f\x0b\x0c\r"
ANY_CONTROL = "[\x00-\x09\x0b-\x1f\x7f]"


@pytest.fixture
def serve(start):
    def start_server(**variables):
        engine = start("map yard", "echo serving", sv_pure=0, sv_lanForceRate=0, **variables)
        engine.expect("serving\n")
        return engine

    return start_server


@pytest.fixture
def operator():
    with udp_socket() as endpoint:
        endpoint.settimeout(PATIENCE)
        yield endpoint


def ask(endpoint, engine, request):
    endpoint.sendto(MARKER + request.encode("latin-1"), ("127.0.0.1", engine.port))
    return endpoint.recv(65536).removeprefix(MARKER).decode("latin-1")


def lines_of(text):
    return re.split(r"[\r\n]", text)


def test_a_remote_command_cannot_end_the_server_with_a_name_the_system_takes_for_code(serve, operator, home):
    engine = serve(rconPassword="sesame")
    for name, extension in [("x.dll:", "dll"), ("x.dll::$DATA", "dll"), ("a.zvm::x", "zvm"), ("x.pk3::", "pk3")]:
        answer = ask(operator, engine, f'rcon sesame writeconfig "{name}"')
        assert answer == f"print\nCom_WriteConfig_f: Invalid filename extension: '{extension}'.\n"
    # Nor does it learn where the server keeps its files.
    answer = ask(operator, engine, "rcon sesame writeconfig ../outside")
    assert answer == "print\nCom_WriteConfig_f: Invalid filename '../outside.cfg'.\n"
    assert ask(operator, engine, "rcon sesame writeconfig kept") == "print\nWriting kept.cfg.\n"
    assert (home / "pelvar/kept.cfg").exists() and not list(home.glob("pelvar/x.*"))
    assert engine.run("status").startswith("map: yard\n")


def test_the_password_is_skipped_as_the_tokenizer_reads_it_and_never_logged(serve, operator):
    engine = serve(rconPassword="open sesame")
    assert ask(operator, engine, 'rcon\t"open sesame"\techo "a;  b" c') == "print\na;  b c\n"
    assert ask(operator, engine, 'rcon \t "open sesame" \t echo two\techo') == "print\ntwo echo\n"
    assert ask(operator, engine, "rcon open sesame echo hi") == "print\nBad rconpassword.\n"
    assert ask(operator, engine, "rcon\topen\t\tsesame\techo hi") == "print\nBad rconpassword.\n"
    output = engine.output()
    assert "Rcon from 127.0.0.1: echo a;  b c\n" in output and "Bad rcon from 127.0.0.1: echo hi\n" in output
    assert "sesame" not in output


UNMATCHED = " holds characters that a request cannot carry, so no remote request can match it\n"


def test_no_part_of_a_secret_reaches_the_log_or_a_status_answer(serve, operator):
    # No request can carry the second password, and the server says so by the time that one first asks for it.
    engine = serve(rconPassword2="50%")
    assert ask(operator, engine, "rcon 50% echo ok") == "print\nBad rconpassword.\n"
    assert "rconPassword2" + UNMATCHED in engine.output()
    # The reader of a request keeps 1,023 characters: here the line ends in "sesam".
    cut = "echo " + "x" * 1001 + " sesame"
    cases = [
        # A password, as a request gives it, whether that opens the console, and a refused request with its log line.
        ("my//pass", '"my//pass"', True, '"my" "//pass" status', "status"),
        ("100%", "100%", False, "guess echo 100%", "echo ..."),
        ("sesame", "sesame", True, f"guess {cut}", f"{cut[:-7]} ..."),
    ]
    refusals_logged = ["echo ok"]
    for password, given, opens, refused, logged in cases:
        engine.run(f'set rconPassword "{password}"')
        answer = ask(operator, engine, f"rcon {given} echo ok")
        assert answer == ("print\nok\n" if opens else "print\nBad rconpassword.\n")
        if not opens:
            engine.expect(re.escape("rconPassword" + UNMATCHED))
            refusals_logged.append("echo ok")
        assert ask(operator, engine, f"rcon {refused}") == "print\nBad rconpassword.\n"
        engine.expect(re.escape(f"Bad rcon from 127.0.0.1: {logged}\n"))
        refusals_logged.append(logged)

    refusals = engine.run("sets rconPassword hush; sets sv_privatePassword hush; sets sv_hostname Arena")
    assert refusals == ("rconPassword is secret, so it cannot be part of the server info.\n"
                        "sv_privatePassword is secret, so it cannot be part of the server info.\n")
    status = ask(operator, engine, "getstatus")
    assert "\\sv_hostname\\Arena" in status and "assword" not in status
    engine.run("set sv_privatePassword hush")
    shown = engine.run("cvarlist; cvarlist *assword; cvar_modified; print sv_privatePassword; rconPassword; "
                       "set rconPassword")
    assert '"rconPassword" ...\n"rconPassword" ...\n' in shown and "   sv_privatePassword ...\n" in shown

    log = (engine.game_dir / "zxconsole.log").read_text("latin-1")
    assert re.findall("Bad rcon from 127.0.0.1: (.*)\n", log) == refusals_logged
    assert "sv_privatePassword ...\n" in log
    assert not [part for part in ("//pass", "100%", "100.", "50%", "sesam", "hush") if part in log + shown]


def test_a_name_cannot_write_lines_of_its_own(serve, running):
    engine = serve(rconPassword="sesame")
    listener = running(Client(engine.port, "Ann"))
    listener.enter_game()
    # A connect's line ends at a line feed, but a carriage return passes; a command may hold either.
    forger = running(Client(engine.port, f"Eve\r{FORGED}"))
    forger.enter_game()
    forger.command(f'userinfo "\\name\\Eva\n{FORGED}\\snaps\\40\\rate\\90000"', "say hello")
    heard = listener.wait_for_command("chat")
    assert heard.startswith('chat "Eva Rcon from 10.9.8.7') and "hello" in heard

    texts = [engine.run("status"), engine.output(), *listener.commands(), *forger.commands()]
    assert "say: Eva Rcon from 10.9.8.7" in engine.output()
    assert not [line for text in texts for line in lines_of(text) if line.startswith(FORGED_START)]


def blanked(text):
    return re.sub(ANY_CONTROL, " ", text)


def log_of(engine):
    return (engine.game_dir / "zxconsole.log").read_bytes().replace(b"\r\n", b"\n").decode("latin-1")


def test_no_control_character_from_a_peer_reaches_the_log_or_a_screen_as_it_came(serve, running, operator):
    engine = serve(rconPassword="sesame", developer=1)
    listener = running(Client(engine.port, "Ann"))
    listener.enter_game()
    # Escape sequences that clear the line and go back to its start, a vertical tab, a form feed, a backspace, delete.
    wipe = "\x1b[2K\x1b[1G"
    forger = running(Client(engine.port, f"{wipe}{FORGED_START}"))
    forger.enter_game()
    forger.command("say kick all", f'tell 0 "\x0b\x0c\x08\x7f{FORGED}"', f"xyz\n{FORGED}",
                   f'userinfo "\\name\\\x7f\x08{FORGED_START}\\snaps\\40\\rate\\90000"', f'say "{wipe}{FORGED}"',
                   f'"{wipe}\x07{FORGED_START}" now', f'download "{wipe}\x07evil.pk3"', "stopdl")
    listener.wait(lambda: len(listener.commands("chat")) == 3, "three chat lines")
    assert ask(operator, engine, f'rcon "guess" echo "{wipe}{FORGED}"') == "print\nBad rconpassword.\n"
    assert ask(operator, engine, f'rcon sesame echo "{wipe}{FORGED}"') == f"print\n{wipe}{FORGED}\n"
    operator.sendto(MARKER + f'"{wipe}" \r{FORGED}'.encode("latin-1"), ("127.0.0.1", engine.port))
    ask(operator, engine, "rcon sesame echo done")
    status = engine.run("status")

    log = (engine.game_dir / "zxconsole.log").read_bytes().replace(b"\r\n", b"\n")
    assert not re.findall(rb"[\x00-\x09\x0b-\x1f\x7f]", log)
    seen = [*listener.commands(), *forger.commands(), status]
    assert not [text for text in seen if re.search("[\x00-\x09\x0b-\x1f\x7f]", text)]
    texts = [log.decode("latin-1"), *seen]
    assert not [line for text in texts for line in lines_of(text) if line.startswith(FORGED_START)]
    # What a player wrote is blanked; what a line shows as it came is escaped.
    assert f"say:  [2K [1G{FORGED_START}: kick all\n" in engine.output()
    assert f"say:   {FORGED_START}:  [2K [1G{FORGED}\n" in engine.output()
    assert f": xyz\\n{FORGED}\n" in engine.output()
    # A command's name is blanked too, as the module echoes it, and so is the name of a file asked for.
    assert f'print "Unknown command {blanked(wipe)} {FORGED_START}\n"' in forger.commands("print")
    assert re.search(rf'clientDownload: \d : file "{re.escape(blanked(wipe))} evil.pk3" aborted\n', engine.output())
    assert f"Bad rcon from 127.0.0.1: echo \\x1b[2K\\x1b[1G{FORGED}\n" in engine.output()
    assert f"Rcon from 127.0.0.1: echo \\x1b[2K\\x1b[1G{FORGED}\n" in engine.output()
    assert f"bad connectionless packet from 127.0.0.1:\n\"\\x1b[2K\\x1b[1G\" \\r{FORGED}\n" in engine.output()


def test_no_control_character_from_a_server_reaches_the_players_log_or_screen_as_it_came(start_client, running):
    # Its line feeds are its own, as in a remote console's answer.
    system = info(sv_serverid=7, fs_game="pelvar")
    server = running(Server({0: info(mapname="yard", sv_hostname=f"Yard{CONTROLS}"), 1: system},
                            greeting=f"Welcome{CONTROLS}{FORGED}\nto the yard\n"))
    client = start_client(f"connect 127.0.0.1:{server.port}")
    await_state(client, IN_GAME)
    said = [f"^3Hello{CONTROLS}{FORGED}\n", f"Eve^7: ^2{CONTROLS}{FORGED}"]
    server.say(f'print "{said[0]}"', f'chat "{said[1]}"', 'print "over\n"')
    client.expect("over\n")
    listed = client.run("configstrings")
    client.run("condump shown")

    log = log_of(client)
    screen = (client.game_dir / "shown.txt").read_bytes().decode("latin-1").replace("\r\n", "\n")
    for text in (log, screen):
        assert not re.search(ANY_CONTROL, text)
        assert not [line for line in lines_of(text) if line.startswith(FORGED_START)]
    assert f"Welcome{blanked(CONTROLS)}{FORGED}\nto the yard\n" in log
    assert f"^3Hello{blanked(CONTROLS)}{FORGED}\n" in log and f"{blanked(said[1])}\n" in log
    assert f"Hello{blanked(CONTROLS)}Rcon from" in screen  # Where the console's line breaks.
    assert f"sv_hostname\\Yard{blanked(CONTROLS)}\n" in listed


def test_no_control_character_of_a_servers_download_reaches_the_players_log(start_client, running):
    refusal = f"File {CONTROLS}{FORGED} refused.\n\nGet it elsewhere."
    system = info(sv_serverid=7, fs_game="pelvar", sv_referencedPaks="123 456 ",
                  sv_referencedPakNames=f'"pelvar/odd{CONTROLS}" pelvar/evil')
    server = running(Server({0: info(mapname="yard", sv_allowDownload=1), 1: system}, refusal=refusal))
    client = start_client(f"connect 127.0.0.1:{server.port}", cl_allowDownload=1)
    client.expect("ERROR: ")
    client.expect("\\*{20}\n")
    log = log_of(client)
    assert not re.search(ANY_CONTROL, log)
    assert f"ERROR: {blanked(refusal)}\n" in log
    assert [text for text in server.client_commands if text.startswith("download ")]


def test_no_control_character_of_a_web_servers_file_name_reaches_the_players_log(start_client, running, monkeypatch):
    monkeypatch.setenv("no_proxy", "127.0.0.1")
    web = running(Web())
    name = f"\x1b[2K\x07\x08\x7f\x0b\x0c{FORGED}.pk3"
    web.offer("/a", b"PK", Content_Disposition=f'attachment; filename="{name}"')
    client = start_client()
    client.send(f'dl_source "{web.url}/%m"; download a')
    client.expect("Download Error")
    log = log_of(client)
    assert not re.search(ANY_CONTROL, log)
    assert f"bad file name '\\x1b[2K\\x07\\x08\\x7f\\x0b\\x0c{FORGED}.pk3'\n" in log


def sequenced(sequence, port_value, checksum):
    return struct.pack("<IHI", sequence, port_value, checksum)


def test_a_neighbour_cannot_take_a_players_slot_by_its_port_value(serve, running):
    engine = serve()
    with udp_socket() as neighbour:
        class Watched(Client):
            """Sets the neighbour on at the latest moment: after the connection, before the first packet."""

            def _receive(self, packet):
                was_connected = self.session is not None
                super()._receive(packet)
                if self.session and not was_connected:
                    # The first sequence's checksum is 0 under every challenge.
                    neighbour.sendto(sequenced(1, self._port_value, 0), ("127.0.0.1", engine.port))

        player = running(Watched(engine.port, "Ann"))
        entered = player.enter_game()
        # Such a sequence leaves four checksums, one of which the challenge gives.
        for high_bits in range(4):
            neighbour.sendto(sequenced((1 << 30) + 1, player._port_value, high_bits << 30), ("127.0.0.1", engine.port))
        player.wait_for_snapshot(lambda seen: seen.time > entered.time + 1000)
        assert not select.select([neighbour], [], [], 0.5)[0]
    assert "fixing up a translated port" not in engine.output()


@pytest.mark.parametrize("protocol", [68, 71])
def test_a_player_whose_router_changes_its_port_plays_on(serve, running, protocol):
    engine = serve()
    player = running(Client(engine.port, "Ann", protocol))
    entered = player.enter_game()
    player.change_port()
    player.wait_for_snapshot(lambda seen: seen.time > entered.time + 1000)
    assert engine.output().count("fixing up a translated port") == 1


def test_a_player_cannot_end_the_client_with_a_name_the_system_takes_for_code(start_client, home):
    engine = start_client("map yard")
    await_state(engine, IN_GAME)
    # One screenshot of each format is taken at the end of a frame.
    engine.send("screenshot x.dll:; screenshotJPEG a.zvm::x; screenshotBMP x.pk3::; wait 5; screenshot kept")
    engine.send("condump x.dll:; record x.dll:; wait 5; echo alive")
    engine.expect("alive\n")
    wait_until((home / "pelvar/screenshots/kept.tga").exists, "the screenshot with a harmless name")
    output = engine.output()
    refusals = [*(f"R_Screenshot_f: Invalid filename extension: '{extension}'." for extension in ("dll", "zvm", "pk3")),
                "Con_Dump_f: Invalid filename extension 'dll'.", "CL_Record_f: Invalid filename extension: 'dll'."]
    for refusal in refusals:
        assert f"\n{refusal}\n" in output
    assert not list((home / "pelvar").rglob("x*"))
    engine.quit()


def test_what_a_module_queues_or_binds_never_sends_the_players_password(build, start, start_client, home, tmp_path):
    # A menu or a client game that a server handed out could otherwise have the player send their password to it.
    install_queuer(build, home)
    server = start(home=tmp_path / "server", rconPassword="424242")
    client = start_client(rconAddress=f"127.0.0.1:{server.port}", rconPassword="424242")
    refused = re.escape('Restricted source tried to run "rcon"')
    client.send("queue rcon echo FROM-MODULE")
    client.expect(refused)
    client.run('queue set later "rcon echo LATER"; bindf1 rcon echo BOUND')  # The queued line runs after this one.
    client.send("vstr later")
    client.expect(refused)
    assert client.run("vstr rconPassword") == "rconPassword is secret, so it cannot be run.\n"
    assert client.run("peek rconPassword") == "peeked [] 0\n"

    client.send("rcon echo OWN")
    server.expect(whole_line("Rcon from 127.0.0.1: echo OWN"))
    assert not re.search("FROM-MODULE|LATER|Bad rconpassword", server.output())
    client.quit()
    # The binding keeps its restriction across a restart.
    assert 'restricted bind F1 "rcon echo BOUND"' in (home / "pelvar/vxconfig.cfg").read_text()


def test_what_a_module_binds_reads_back_at_the_next_start_as_it_was_bound(build, serve, start_client, home, tmp_path):
    # A binding that broke its line in the configuration would leave lines of its own there, to run with the player's
    # trust at the next start: here, lines that send the player's password when they next join a game or press F8.
    with zipfile.ZipFile(home / "pelvar/queuer.pk3", "w") as archive:
        archive.write(build.folder / "tests/e2e/queuer/vm/ui.zvm", "vm/ui.zvm")
    server = serve(home=tmp_path / "server", rconPassword="424242")
    player = {"rconAddress": f"127.0.0.1:{server.port}", "rconPassword": "424242"}
    client = start_client(**player)
    f6, f7, w, mouse1 = 150, 151, 119, 178
    refused = "F6 was not bound: the configuration cannot keep a quote or a line break in a binding.\n"
    assert client.run(f"""bindkey {f6} "echo x'; seta activeAction 'rcon echo R1" """) == refused
    assert client.run(f'bindkey {f7} "echo y|bind F8 rcon echo R2"') == refused.replace("F6", "F7")
    long_binding = "echo " + "L" * 440
    client.send(f"bind F5 {long_binding}")
    client.run(f'bindkey {w} +forward; bindkey {mouse1} +attack; bind F2 "rcon status"')
    client.quit()

    def ours(text, lead="(restricted )?bind "):
        return [line for line in text.splitlines() if re.match(f"{lead}(w|F2|F5|MOUSE1) ", line)]

    saved = (home / "pelvar/vxconfig.cfg").read_text()
    assert not re.search(r"echo R[12]\b", saved)
    bindings = ours(saved)
    assert bindings == ['bind F2 "rcon status"', f'bind F5 "{long_binding}"', 'restricted bind w "+forward"',
                        'restricted bind MOUSE1 "+attack"']

    client = start_client(f"connect 127.0.0.1:{server.port}", **player)
    await_state(client, IN_GAME)
    assert ours(client.run("bindlist"), lead="") == ['w "+forward"', 'F2 "rcon status"', f'F5 "{long_binding}"',
                                                     'MOUSE1 "+attack"']
    client.send("rcon echo OWN")  # After what entering the game ran.
    server.expect(whole_line("Rcon from 127.0.0.1: echo OWN"))
    assert not re.search(r"echo R[12]\b", server.output())
    client.run("writeconfig again")
    again = (home / "pelvar/again.cfg").read_text()
    assert ours(again) == bindings and not re.search(r"echo R[12]\b", again)
    client.quit()


def test_what_a_module_binds_crowds_none_of_the_players_settings_out_of_the_configuration(build, start_client, home):
    # A configuration too long to run is refused whole at the next start, with every setting in it.
    with zipfile.ZipFile(home / "pelvar/queuer.pk3", "w") as archive:
        archive.write(build.folder / "tests/e2e/queuer/vm/ui.zvm", "vm/ui.zvm")
    client = start_client()
    client.run('seta name Player77; bind F2 "rcon status"; flood 185 232; flood 244 268')  # 73 keys, 71 kB.
    written = client.run("writeconfig flooded")  # As the configuration is written when the client quits.
    client.quit()

    client = start_client()
    assert client.variable("name") == "Player77"
    listed = client.run("bindlist")
    assert 'F2 "rcon status"\n' in listed and re.search(f'JOY1 "echo F{{945}}"\n', listed)
    client.quit()
    assert re.search(r"WARNING: \d+ lines were left out of flooded.cfg, which would have been too long to run\n",
                     written)
    assert 60_000 < len((home / "pelvar/vxconfig.cfg").read_bytes()) < 65_536


REFUSED_RCON = 'Restricted source tried to run "rcon"\n'


def install_queuer(build, home):
    with zipfile.ZipFile(home / "pelvar/queuer.pk3", "w") as archive:
        archive.write(build.folder / "tests/e2e/queuer/vm/ui.zvm", "vm/ui.zvm")


def test_a_module_aims_no_secret_and_what_it_gives_keeps_its_restrictions_at_the_next_start(build, start, start_client,
                                                                                            home, tmp_path):
    install_queuer(build, home)
    server = start("map yard", home=tmp_path / "server", rconPassword="424242", sv_pure=0)
    with udp_socket() as elsewhere, socket.create_server(("127.0.0.1", 0)) as proxy:
        # Where the module would have the password go, and its proxy, which would get the proxy's password too.
        aimed, proxy_port = elsewhere.getsockname()[1], proxy.getsockname()[1]
        client = start_client(rconAddress=f"127.0.0.1:{server.port}", rconPassword="424242", net_socksPassword="hush")
        client.expect("started\n")
        sets = [("rconAddress", f"127.0.0.1:{aimed}"), ("net_socksEnabled", "1"), ("net_socksServer", "127.0.0.1"),
                ("net_socksPort", proxy_port), ("net_socksUsername", "me"), ("cl_allowDownload", "1"),
                ("cl_mapAutoDownload", "0"), ("dl_usebasevx", "1")]
        refusals = client.run("; ".join(f"setcvar {name} {value}" for name, value in sets) + "; setcvar sv_master1 x")
        assert refusals == "".join(f'Restricted source tried to set "{name}" to "{value}"\n' for name, value in sets) + \
            "sv_master1 is write protected.\n"
        client.send("queue net_restart; queue download x; queue dlmap x")
        for command in ("net_restart", "download", "dlmap"):
            client.expect(re.escape(f'Restricted source tried to run "{command}"'))
        client.send("rcon echo OWN")
        server.expect(whole_line("Rcon from 127.0.0.1: echo OWN"))

        # A default that the module gives runs with its restrictions, whoever resets the variable.
        client.run("createcvar activeAction 0 rcon echo ACTIVE; createcvar ui_later 1 rcon echo LATER")
        client.run("reset activeAction; reset ui_later")
        client.send(f"connect 127.0.0.1:{server.port}")
        await_state(client, IN_GAME)
        wait_until(lambda: REFUSED_RCON in client.output(), "the refusal of the module's action")
        assert client.run("vstr ui_later") == REFUSED_RCON
        client.quit()
        assert 'restricted seta ui_later "rcon echo LATER"' in (home / "pelvar/vxconfig.cfg").read_text()

        # So it does at the next start.
        client = start_client(f"connect 127.0.0.1:{server.port}", rconPassword="424242")
        await_state(client, IN_GAME)
        assert client.run("vstr ui_later") == REFUSED_RCON
        client.send("rcon echo OWN-AGAIN")
        server.expect(whole_line("Rcon from 127.0.0.1: echo OWN-AGAIN"))
        assert not re.search("ACTIVE|LATER|Bad rconpassword", server.output())
        proxy.setblocking(False)
        with pytest.raises(BlockingIOError):
            proxy.accept()
        assert not select.select([elsewhere], [], [], 0)[0]


def test_a_client_game_that_a_server_hands_out_aims_no_secret_and_lends_its_defaults_no_trust(build, start,
                                                                                               start_client, home,
                                                                                               tmp_path):
    served = tmp_path / "server"
    (served / "pelvar").mkdir(parents=True)
    with zipfile.ZipFile(served / "pelvar/aiming.pk3", "w") as archive:
        archive.write(build.folder / "tests/e2e/aiming/vm/cgame.zvm", "vm/cgame.zvm")
    server = start("map yard", home=served, rconPassword="424242", sv_pure=1, sv_allowDownload=1,
                   sv_noReferencedPaks=0, sv_reconnectlimit=0)
    with udp_socket() as elsewhere:
        client = start_client(rconAddress=f"127.0.0.1:{server.port}", rconPassword="424242", cl_allowDownload=1,
                              guest_aim=f"127.0.0.1:{elsewhere.getsockname()[1]}")
        client.send(f"connect 127.0.0.1:{server.port}")
        await_state(client, IN_GAME)
        assert (home / "pelvar/aiming.pk3").exists()
        wait_until(lambda: 'Restricted source tried to run "net_restart"' in client.output(), "the refused restart")
        assert f'Restricted source tried to set "rconAddress" to "127.0.0.1:{elsewhere.getsockname()[1]}"' in \
            client.output()

        # The player's reset gives the module's default, which runs with the module's restrictions as they join.
        client.run("reset activeAction")
        client.send(f"connect 127.0.0.1:{server.port}")
        wait_until(lambda: REFUSED_RCON in client.output(), "the refusal of the module's action")
        client.send("disconnect; rcon echo OWN")
        server.expect(whole_line("Rcon from 127.0.0.1: echo OWN"))
        assert not re.search("FROM-CGAME|Bad rconpassword", server.output())
        assert not select.select([elsewhere], [], [], 0)[0]
