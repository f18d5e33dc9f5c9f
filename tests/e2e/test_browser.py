"""The server browser against a scripted master and real servers, and the remote console."""

import re
import socket
import struct
import zipfile

from harness.engine import PATIENCE, free_port, wait_until, whole_line

MARKER = b"\xff" * 4
BOTH_FAMILIES = {"net_enabled": 3, "net_ip6": "::1"}


def listed(client):
    """Each server's info string, by its address."""
    servers = [dict(re.findall(r"\\([^\\]*)\\([^\\]*)", line)) for line in client.run("servers").splitlines()]
    return {server["addr"]: server for server in servers}


def test_a_master_fills_the_browser_and_the_cache_survives_a_restart(build, start, start_client, home, tmp_path):
    with zipfile.ZipFile(home / "pelvar/browser.pk3", "w") as archive:
        archive.write(build.folder / "tests/e2e/browser/vm/ui.zvm", "vm/ui.zvm")
    port6, silent = free_port(), free_port()
    server = start("map yard", "echo serving", home=tmp_path / "server", sv_hostname="Yard", net_port6=port6,
                   **BOTH_FAMILIES)
    server.expect("serving\n")

    with socket.socket(socket.AF_INET6, socket.SOCK_DGRAM) as master:
        master.bind(("::1", 0))
        master.settimeout(PATIENCE)
        client = start_client(sv_master1=f"[::1]:{master.getsockname()[1]}", net_port6=free_port(), cl_maxPing=3000,
                              **BOTH_FAMILIES)
        client.run("globalservers 1 71 empty")
        request, asker = master.recvfrom(1024)
        assert request == MARKER + b"getserversExt Vexor3Arena 71 empty"
        entries = [b"\\" + socket.inet_aton("127.0.0.1") + struct.pack(">H", port) for port in (server.port, silent)]
        entries.append(b"/" + socket.inet_pton(socket.AF_INET6, "::1") + struct.pack(">H", port6))
        master.sendto(MARKER + b"getserversExtResponse" + b"".join(entries) + b"\\EOT\0\0\0", asker)
    client.expect(r"3 servers parsed \(total 3\)")

    wait_until(lambda: client.run("refresh") == "done\n", "the pings to end")
    servers = listed(client)
    assert servers[f"127.0.0.1:{silent}"]["ping"] == "0"
    for address, net_type in ((f"127.0.0.1:{server.port}", "1"), (f"[::1]:{port6}", "2")):
        assert servers[address].items() >= {"hostname": "Yard", "mapname": "yard", "nettype": net_type}.items()
        assert int(servers[address]["ping"]) > 0
        assert "\\sv_hostname\\Yard" in wait_until(lambda: client.run(f"details {address}"), "the status")
    client.send(f"serverstatus -6 [::1]:{port6}")
    client.expect("(?s)Server settings:\n.*sv_hostname +Yard\n.*Players:")

    client.run("savecache")
    client.quit()
    assert listed(start_client()) == servers


def test_the_remote_console_reaches_our_own_server(start, start_client, tmp_path):
    server = start(home=tmp_path / "server")
    server.run('set rconPassword "open sesame"')
    client = start_client(rconAddress=f"127.0.0.1:{server.port}", rconPassword="wrong")
    client.send("rcon set touched yes")
    client.expect("Bad rconpassword")

    client.send('set rconPassword "open sesame"; rcon set sv_hostname "Two  words"; rcon echo all done')
    client.expect("all done ?\n")
    assert server.variable("sv_hostname") == "Two  words"
    assert "yes" not in server.run("print touched")

    # As docs/server.md has it: the client's own console splits the line first.
    client.send("rcon status; echo done")
    server.expect(whole_line("Rcon from 127.0.0.1: status"))
    client.expect(whole_line("done"))
