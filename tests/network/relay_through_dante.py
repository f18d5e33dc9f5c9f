"""Runs the probe named on the command line against a real SOCKS5 server, and answers its datagram."""

import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
from pathlib import Path

CONFIGURATION = """
logoutput: stderr
internal: 127.0.0.1 port = {port}
external: 127.0.0.1
socksmethod: none
clientmethod: none
user.unprivileged: {user}
client pass {{ from: 127.0.0.0/8 to: 0.0.0.0/0 }}
socks pass {{ from: 0.0.0.0/0 to: 0.0.0.0/0 }}
"""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_proxy(folder, port):
    configuration = folder / "danted.conf"
    configuration.write_text(CONFIGURATION.format(port=port, user=pwd.getpwuid(os.getuid()).pw_name))
    program = shutil.which("danted", path=os.environ["PATH"] + ":/usr/sbin")
    assert program, "dante-server is not installed"
    command = [program, "-f", configuration, "-p", folder / "pid"]
    return subprocess.Popen(command, stderr=subprocess.PIPE, text=True, start_new_session=True)


def exchange(proxy_port):
    with socket.socket(type=socket.SOCK_DGRAM) as peer:
        peer.bind(("127.0.0.1", 0))
        peer.settimeout(60)
        peer_name = "%s:%d" % peer.getsockname()
        with subprocess.Popen([*sys.argv[1:], str(proxy_port), peer_name], stdout=subprocess.PIPE, text=True) as probe:
            request, sender = peer.recvfrom(100)
            peer.sendto(b"pong", sender)
            lines = probe.communicate()[0].splitlines()
    assert request == b"ping", request
    assert f"{peer_name} says pong" in lines, lines
    own_port = next(int(line.split()[1]) for line in lines if line.startswith("port "))
    assert sender[1] != own_port, f"the datagram went round the proxy: {lines}"


def main():
    with tempfile.TemporaryDirectory() as folder:
        port = free_port()
        with start_proxy(Path(folder), port) as proxy:
            try:
                assert any("running" in line for line in proxy.stderr), "the proxy did not start"
                exchange(port)
            finally:
                os.killpg(proxy.pid, signal.SIGKILL)


if __name__ == "__main__":
    main()
