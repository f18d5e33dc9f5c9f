"""The folder that "cmake --install" lays out runs as it is, with nothing from the build around it."""

import os
import re
import subprocess
from pathlib import Path

from harness.engine import Build, Engine, wait_until


class Installed(Build):
    """The installed executable, with the build's own helpers (the console window's driver) beside it."""

    def __init__(self, build, folder):
        super().__init__(folder)
        self.build = build

    def program(self, name):
        return super().program(name) if name == "vexor" else self.build.program(name)


def objdump(*arguments):
    return subprocess.run(["x86_64-w64-mingw32-objdump", *arguments], capture_output=True, text=True,
                          check=True).stdout


def test_the_installed_folder_serves_the_sample_game_alone(build, tmp_path):
    folder = tmp_path / "Vexor"
    subprocess.run(["cmake", "--install", build.folder, "--prefix", folder], check=True, stdout=subprocess.DEVNULL)
    assert {path.name for path in folder.iterdir()} == {"vexor.exe", "README.txt", "basevx", "pelvar", "licenses"}

    # The symbols stay behind, where a debugger finds them by the name that the executable gives.
    sections = objdump("-h", folder / "vexor.exe")
    assert ".debug_info" in objdump("-h", build.folder / "vexor.debug")
    assert ".debug" not in sections.replace(".gnu_debuglink", "") and ".gnu_debuglink" in sections
    assert "vexor.debug" in objdump("-s", "-j", ".gnu_debuglink", folder / "vexor.exe")

    # Wine's system folder holds its own versions of Windows' libraries, and a zlib besides.
    headers = objdump("-p", folder / "vexor.exe")
    imports = re.findall(r"DLL Name: (\S+)", headers)
    system = Path(os.environ["WINEPREFIX"]) / "drive_c/windows/system32"
    assert "KERNEL32.dll" in imports and [name for name in imports if not (system / name.lower()).exists()] == []
    linked = re.compile(r"(?i)(lib)?(z|zlib1|curl|jpeg|pcre|stdc\+\+|gcc_s_\w+|winpthread)[-0-9]*\.dll")
    assert [name for name in imports if linked.fullmatch(name)] == []

    licences = {path.stem: path.read_text("utf-8", "replace") for path in (folder / "licenses").iterdir()}
    authors = {"zlib": "Jean-loup Gailly", "curl": "Daniel Stenberg", "libjpeg-turbo": "Independent JPEG Group",
               "pcre3": "Philip Hazel"}
    assert licences.keys() == authors.keys()
    for library, author in authors.items():
        assert author in licences[library], library

    before = set(folder.rglob("*"))

    # Both paths are left to their defaults: the executable's own folder.
    installed = Installed(build, folder)
    with Engine(installed, folder, "map yard", "echo serving", fs_basepath=None, fs_homepath=None) as engine:
        engine.expect("serving\n")
        # No listing shows the roots' variables, but every entry of the search path lies below them.
        entries = [line for line in engine.run("path").split("\n\n")[0].splitlines()[1:] if not line.startswith(" ")]
        assert entries and all(entry.startswith(build.path(folder) + "\\") for entry in entries), entries
        assert "map: yard" in engine.run("status")
        engine.quit()
    assert (folder / "pelvar/vxconfig.cfg").exists()

    # As its README.txt says, the game writes only the archives' cache beside the executable (the harness adds what
    # the console shows), and from the second start on the log lacks the line that reads that cache.
    written = {path.relative_to(folder).parts[0] for path in set(folder.rglob("*")) - before}
    assert {name for name in written if not name.startswith("terminal-")} == {"pk3cache.dat", "pelvar"}
    with Engine(installed, folder, "echo serving", fs_basepath=None, fs_homepath=None) as engine:
        engine.expect("serving\n")
        cached = f"...found {len(list(folder.glob('*/*.pk3')))} cached paks\n"
        wait_until(lambda: cached in engine.console_text(), "the line in the console")
        assert cached not in engine.output()
        engine.quit()
