"""A player of the Windows build on a pure server of the Linux build, as made from the same sources by another compiler.

Each side loads the bytecode that its own build translated, packed as that build packs it.
"""

import re

from harness.client import join_game
from harness.engine import Build, Engine
from harness.sample import images_of, sample_with_modules


def test_a_windows_player_enters_the_game_of_a_pure_linux_server(build, start_client, running, tmp_path):
    linux = Build(build.folder.parent / "linux")
    assert (linux.folder / "vexor").exists(), f"{linux.folder} has no engine: scripts/test builds it"
    server_game = sample_with_modules(tmp_path / "linux", images_of(linux))
    server = running(Engine(linux, tmp_path / "server", "map yard", "echo serving", base=server_game, sv_pure=1))
    server.expect("serving\n")
    assert re.search(r"[\\/]linux\\basevx\\modules\.pk3 \(3 files\)\n", server.run("path"))

    client_game = sample_with_modules(tmp_path / "windows", images_of(build))
    client = start_client(f"connect 127.0.0.1:{server.port}", base=client_game)
    assert join_game(client, tries=1) == 0
    server.expect("entered the game")
    assert re.search(r"\\windows\\basevx\\modules\.pk3 \(3 files\)\n    on the pure list\n", client.run("path"))
    client.quit()
