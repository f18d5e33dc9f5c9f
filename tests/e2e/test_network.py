"""The executable's sockets."""

import socket

from harness.engine import free_port


def test_a_taken_port_is_passed_over(start):
    first = start()
    second = start(net_port=first.port, home=first.home / "second")
    assert int(second.variable("net_port")) > first.port
    assert "NET_IPSocket: bind: WSAEADDRINUSE" in second.output()


def test_the_frame_loop_reads_the_port_of_the_latest_restart(start):
    engine = start()
    port = free_port()
    assert f"Opening IP socket: 127.0.0.1:{port}\n" in engine.run(f"net_port {port}; net_restart")
    with socket.socket(type=socket.SOCK_DGRAM) as peer:
        peer.sendto(bytes(20000), ("127.0.0.1", port))
    engine.expect("Oversize packet from 127.0.0.1\n")
    assert engine.run("changeVectors") == ""
