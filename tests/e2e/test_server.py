"""The dedicated server with the sample game, asked over real UDP."""

import re
import socket

import pytest

from harness.engine import PATIENCE, whole_line

MARKER = b"\xff\xff\xff\xff"


@pytest.fixture
def peer():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp:
        udp.bind(("127.0.0.1", 0))
        udp.settimeout(PATIENCE)
        yield udp


def receive(peer):
    packet = peer.recv(2048)
    assert packet.startswith(MARKER)
    return packet[len(MARKER):].decode("latin-1")


def ask(peer, engine, request):
    peer.sendto(MARKER + request.encode(), ("127.0.0.1", engine.port))
    return receive(peer)


def info_of(line):
    words = line.split("\\")[1:]
    return dict(zip(words[::2], words[1::2]))


@pytest.mark.parametrize("native", [False, True], ids=["bytecode", "library"])
def test_a_server_answers_browsers_and_its_operator(start, build, peer, native):
    modules = {"vm_game": 0, "fs_steampath": build.path(build.folder / "modules")} if native else {}
    engine = start("map yard", "echo serving", sv_hostname="Testing", rconPassword="sesame", **modules)
    engine.expect("serving\n")

    word, info = ask(peer, engine, "getinfo 42").split("\n")
    assert word == "infoResponse"
    assert info_of(info) == {"challenge": "42", "protocol": "68", "hostname": "Testing", "mapname": "yard",
                             "clients": "0", "g_humanplayers": "0", "sv_maxclients": "16", "gametype": "0", "pure": "1",
                             "g_needpass": "0", "game": "pelvar"}
    word, info, players = ask(peer, engine, "getstatus").split("\n")
    assert (word, info_of(info)["mapname"], players) == ("statusResponse", "yard", "")

    assert ask(peer, engine, "rcon wrong killserver") == "print\nBad rconpassword.\n"
    assert ("native" if native else "compiled on load") in ask(peer, engine, "rcon sesame vminfo")
    assert ask(peer, engine, "rcon sesame place").startswith("print\nUsage: place")
    engine.quit()
    assert "sesame" not in engine.output()


def test_a_remote_request_is_one_command_whatever_it_holds(start, peer):
    engine = start("map yard", "echo serving", rconPassword="sesame")
    engine.expect("serving\n")
    # As docs/server.md has it.
    assert ask(peer, engine, "rcon sesame echo a; echo b") == "print\na; echo b\n"
    peer.sendto(MARKER + b"rcon sesame set xx 1; set yy 2", ("127.0.0.1", engine.port))  # It prints nothing.
    engine.expect(whole_line(re.escape("Rcon from 127.0.0.1: set xx 1; set yy 2")))
    assert engine.variable("xx") == "1; set yy 2"
    assert engine.run("print yy") == "Cvar yy does not exist.\n"
    assert ask(peer, engine, 'rcon sesame "echo a; echo b"') == 'print\nUnknown command "echo a; echo b^7"\n'


def test_a_map_starts_again_after_an_error_inside_a_remote_command(start, home, peer):
    (home / "pelvar/maps").mkdir()
    (home / "pelvar/maps/broken.bsp").write_bytes(b"not a map")
    engine = start("map yard", "echo serving", rconPassword="sesame")
    engine.expect("serving\n")

    peer.sendto(MARKER + b"rcon sesame map broken", ("127.0.0.1", engine.port))
    while "Server Shutdown (Server crashed: " not in receive(peer):
        pass
    assert engine.run("status") == "Server is not running.\n"
    engine.run("map yard")
    assert engine.run("status").startswith("map: yard\n")


def test_an_internet_server_reports_to_its_master(start, peer):
    engine = start("map yard", dedicated=2, g_maxPlayers=1, sv_master4=f"127.0.0.1:{peer.getsockname()[1]}")
    packet, sender = peer.recvfrom(2048)
    assert (packet, sender[1]) == (MARKER + b"heartbeat VexorArena-1\n", engine.port)
    engine.quit()
    assert [receive(peer), receive(peer)] == ["heartbeat VexorArena-1\n"] * 2


def test_a_password_is_saved_only_when_set_with_seta(start, home):
    engine = start("map yard", "echo serving", rconPassword="sesame")
    engine.expect("serving\n")
    engine.run("seta sv_privatePassword hush; set rconPassword open")
    engine.quit()
    saved = (home / "pelvar/vxconfig.cfg").read_text()
    assert 'seta sv_privatePassword "hush"\n' in saved and "sesame" not in saved and "open" not in saved


def test_a_command_that_the_command_line_would_cut_does_not_run(start, peer):
    password = "Correct-Horse-Battery-Staple"

    def filler(at):
        # Its line and the blank after it end where the password's "+" must stand for "Correct-" to end at the
        # 1,023rd character: "+set rconPassword " is 18 characters.
        return "echo " + "x" * (1023 - len("Correct-") - 18 - at - len("+echo ") - 1)

    engine = start(filler, f"set rconPassword {password}", "echo after", rconPassword2="early", ready=False)
    engine.expect(re.escape("WARNING: the command line holds at most 1023 characters and 32 commands, so its last 2 "
                            "commands did not run.\n"))
    engine.expect("Working directory: .*\n")
    for given in ["Correct-", password]:
        assert ask(peer, engine, f"rcon {given} echo IN") == "print\nBad rconpassword.\n"
    assert ask(peer, engine, "rcon early echo IN") == "print\nIN\n"
    assert "after\n" not in engine.output()
