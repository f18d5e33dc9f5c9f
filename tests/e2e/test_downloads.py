"""A client that lacks an archive or a map: over the game channel, from the server's address and from a map service."""

import random
import re
import shutil
import ssl
import subprocess
import zipfile

import pytest

from harness.client import DISCONNECTED, IN_GAME, await_state
from harness.engine import SAMPLE, wait_until, whole_line
from harness.sample import archive_of, sample_file
from peer.relay import Relay
from peer.web import Web

STAY_CONNECTED = 8


def map_archive(level):
    """An archive of the sample's map under another name."""
    return archive_of({f"maps/{level}.bsp": sample_file("maps/yard.bsp")})


def downloads(home):
    """Every file below the home path but those that any client writes."""
    usual = ("terminal-", "zxconsole.log", "pk3cache.dat", "vxconfig.cfg", "vxhistory")
    return {str(path.relative_to(home)): path.read_bytes() for path in home.rglob("*")
            if path.is_file() and not path.name.startswith(usual)}


EXTRA = archive_of({"sound/noise.wav": random.Random(3).randbytes(60_000)})
OTHER = archive_of({"other.txt": "another archive"})


@pytest.fixture(autouse=True)
def no_proxy(monkeypatch):
    monkeypatch.setenv("no_proxy", "127.0.0.1")


@pytest.fixture
def web(running):
    return running(Web())


@pytest.fixture
def serve(start, tmp_path):
    """Starts a server whose modification has these archives. `settings` may hold what a command line cannot; a
    variable given as None is left at the engine's default."""
    def start_server(archives, settings="", level="yard", **variables):
        folder = tmp_path / "server/pelvar"
        folder.mkdir(parents=True)
        for name, contents in archives.items():
            (folder / name).write_bytes(contents)
        engine = start(home=folder.parent, **{"sv_noReferencedPaks": 0, "sv_reconnectlimit": 0, **variables})
        engine.run(f"{settings}; map {level}")
        return engine

    return start_server


@pytest.mark.parametrize("named", [True, False], ids=["as documented", "by default"])
def test_a_map_that_only_the_server_has_comes_over_the_game_channel(serve, start_client, home, named):
    mine = map_archive("mine")
    # What the steps in docs/server.md set, and nothing more.
    server = serve({"mine.pk3": mine}, level="mine", sv_noReferencedPaks=0 if named else None, sv_reconnectlimit=None)
    client = start_client()
    client.send("cl_allowDownload 1")
    client.send(f"connect 127.0.0.1:{server.port}")
    if named:
        server.expect("entered the game")
        await_state(client, IN_GAME)
        assert downloads(home) == {"pelvar/mine.pk3": mine}
    else:
        client.expect("ERROR: CM_LoadMap: couldn't load maps/mine.bsp\n")
        await_state(client, DISCONNECTED)
        assert downloads(home) == {}


def test_an_archive_comes_over_a_bad_line(serve, start_client, running, home):
    server = serve({"extra.pk3": EXTRA})
    relay = running(Relay(server.port, loss=0.02, repeats=0.1))
    client = start_client(f"connect 127.0.0.1:{relay.port}", cl_allowDownload=1)
    server.expect('file "pelvar/extra.pk3" completed', patience=60)
    await_state(client, IN_GAME)
    assert downloads(home) == {"pelvar/extra.pk3": EXTRA}


def test_a_server_whose_home_names_its_base_in_other_words_offers_each_archive_once(build, start, start_client, home,
                                                                                     tmp_path):
    base = tmp_path / "base"
    shutil.copytree(SAMPLE, base)
    (base / "pelvar/extra.pk3").write_bytes(EXTRA)
    # Windows takes either slash, and the engine's own paths have the other.
    spelled = "Z:" + base.as_posix() if build.is_windows else f"{base}/./"
    server = start(home=base, base=base, fs_homepath=spelled, sv_noReferencedPaks=0, sv_reconnectlimit=0)
    assert re.search(whole_line(rf"\d+ files in {len(list(base.glob('*/*.pk3')))} pk3 files"), server.output())
    server.run("map yard")

    client = start_client(f"connect 127.0.0.1:{server.port}", cl_allowDownload=1)
    client.expect(whole_line(re.escape("Need paks: @pelvar/extra.pk3@pelvar/extra.pk3")))
    server.expect("entered the game")
    assert downloads(home) == {"pelvar/extra.pk3": EXTRA}


def test_a_server_whose_home_differs_from_its_base_in_case_alone_offers_the_archives_of_its_base(start, start_client,
                                                                                                 home, tmp_path):
    base = tmp_path / "base"
    shutil.copytree(SAMPLE, base)
    (base / "pelvar/extra.pk3").write_bytes(EXTRA)
    # Both folders are there, so even Wine, which ignores case where it can, takes them for two.
    server = start(home=tmp_path / "BASE", base=base, sv_noReferencedPaks=0, sv_reconnectlimit=0)
    server.run("map yard")

    client = start_client(f"connect 127.0.0.1:{server.port}", cl_allowDownload=1)
    client.expect(whole_line(re.escape("Need paks: @pelvar/extra.pk3@pelvar/extra.pk3")))
    server.expect("entered the game")
    assert downloads(home) == {"pelvar/extra.pk3": EXTRA}


@pytest.mark.parametrize("stays", [False, True], ids=["leaving", "staying"])
def test_archives_come_from_the_servers_address(serve, start_client, web, home, stays):
    web.offer("/files/pelvar/extra.pk3", b"moved", status=302, Location="/mirror/1")
    web.offer("/mirror/1", EXTRA, Content_Disposition='attachment; filename="ignored.pk3"')
    web.offer("/files/pelvar/other.pk3", OTHER)
    server = serve({"extra.pk3": EXTRA, "other.pk3": OTHER}, f'sv_dlURL "{web.url}/files/"',
                   sv_allowDownload=1 | STAY_CONNECTED * stays)
    client = start_client(f"connect 127.0.0.1:{server.port}", cl_allowDownload=5)
    server.expect("entered the game")
    await_state(client, IN_GAME)

    assert downloads(home) == {"pelvar/extra.pk3": EXTRA, "pelvar/other.pk3": OTHER}
    assert client.output().count(" resolved to ") == (1 if stays else 2)
    headers = web.requests[0][1]
    assert (headers["User-Agent"], headers["Referer"]) == ("Vrel harn2021", "Zarvx://127.0.0.1")


def test_a_failed_transfer_from_the_servers_address_leaves_nothing(build, serve, start_client, web, home):
    path = "/pelvar/extra.pk3"
    server = serve({"extra.pk3": EXTRA}, f'sv_dlURL "{web.url}"')
    client = start_client(cl_allowDownload=1)

    def expect_drop(message):
        client.send(f"connect 127.0.0.1:{server.port}")
        client.expect(f"ERROR: .*{message}")
        await_state(client, DISCONNECTED)
        assert downloads(home) == {}

    for answer, message in [
        ({"status": 404}, f"Download Error: .* Code: 404 URL: {web.url}{path}"),
        ({}, "invalid pak signature for pelvar/extra.pk3"),
        ({"body": b"<html>" * 10}, "invalid pak signature for pelvar/extra.pk3"),
        ({"body": OTHER}, "Incorrect checksum for file: pelvar/extra.pk3"),
        ({"body": EXTRA[:5000], "Content_Length": len(EXTRA)}, "Download Error: .*partial file"),
        ({"status": 302, "Location": path}, "Download Error: Number of redirects"),
        ({"status": 302, "Location": "file:///etc/passwd"}, "Download Error: Unsupported protocol"),
    ]:
        web.offer(path, **answer)
        expect_drop(message)

    if not build.is_windows:
        web.offer(path, EXTRA)
        (home / "pelvar/extra.pk3.tmp").symlink_to("/dev/full")
        expect_drop("failed to write pelvar/extra.pk3.tmp")

    web.may_close.clear()
    web.offer(path, EXTRA[:5000], Content_Length=len(EXTRA))
    client.send(f"connect 127.0.0.1:{server.port}")
    wait_until(lambda: client.variable("cl_downloadCount") == "5000", "the first part")
    assert client.variable("cl_downloadSize") == str(len(EXTRA))
    client.run("disconnect")
    assert downloads(home) == {}


def test_a_missing_map_is_fetched_for_a_server_and_for_a_demo(serve, start_client, web, home):
    rare = map_archive("rare")
    server = serve({"rare.pk3": rare}, level="rare", sv_allowDownload=0)
    client = start_client()
    client.run(f'dl_source "{web.url}/maps/%m"')

    client.send(f"connect 127.0.0.1:{server.port}")
    client.expect("(?s)Code: 404\n.*ERROR: download error")
    web.offer("/maps/rare", OTHER, Content_Disposition="attachment; filename=useless.pk3")
    client.send("reconnect")
    client.expect("(?s)useless.pk3 downloaded\n.*ERROR: .*maps/rare.bsp")
    assert len(web.requests) == 2

    web.offer("/maps/rare", rare)
    client.send("reconnect")
    server.expect("entered the game")
    await_state(client, IN_GAME)
    client.run("record visit")
    wait_until(lambda: (home / "pelvar/demos/visit.tmp").stat().st_size > 3000, "some snapshots")
    client.quit()

    (home / "pelvar/rare.pk3").unlink()
    client = start_client("demo visit", timedemo=1)
    client.expect(r"(?s)rare.pk3 downloaded\n.*\n[1-9]\d* frames, ")


def test_a_map_service_chooses_no_more_than_an_archives_name(start_client, web, home):
    client = start_client()
    client.run(f'dl_source "{web.url}/%m"')

    def fetch(expected, body=OTHER, **headers):
        web.offer("/a", body, **headers)
        client.send("download a")
        client.expect(expected)
        client.run("wait")

    for name in ["../up.pk3", "sub\\down.pk3", "a.dll:b.pk3", "autoexec.cfg", ".pk3", "", "\xe9.pk3"]:
        fetch("(?s)bad file name .*Download Error", Content_Disposition=f'attachment; filename="{name}"')
    fetch("(?s)header is too large.*Download Error", Padding="x" * 1100)
    fetch("invalid pak signature for a.\n", b"")
    fetch("(?s)invalid pak signature for a.\n.*Download Error", b"MZ" * 50)
    fetch("partial file", EXTRA[:5000], Content_Length=len(EXTRA))
    assert downloads(home) == {}

    fetch("named.pk3 downloaded\n", content_DISPOSITION="inline; FileName='named.PK3'; size=1")
    assert "named.pk3" in client.run("which other.txt")
    for _ in range(2):
        fetch(r"named\.[0-9a-f]{8}\.pk3 downloaded\n", EXTRA, Content_Disposition="inline; filename=named.pk3")
    client.run(f'dl_source "{web.url}"; dl_usebasevx 1')
    fetch(r"basevx\\a.pk3 downloaded\n", Content_Disposition="inline; filename=unasked.pk3")
    stored = downloads(home)
    assert stored.pop("pelvar/named.pk3") == stored.pop("basevx/a.pk3") == OTHER
    assert list(stored.values()) == [EXTRA]


def test_a_certificate_that_nobody_vouches_for_is_refused(start_client, running, tmp_path):
    key, certificate = tmp_path / "key.pem", tmp_path / "certificate.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                    "-keyout", key, "-out", certificate], check=True, capture_output=True)
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(certificate, key)
    web = running(Web(tls))
    web.offer("/a", OTHER)

    client = start_client()
    client.send(f'dl_source "{web.url}"; download a')
    client.expect("Download Error: SSL ")
    assert not web.requests
