"""The filesystem under a whole engine."""

import re
import shutil
import zipfile

import pytest

from harness.engine import SAMPLE, whole_line


def test_archive_added_while_running_is_found_after_a_restart(start, home):
    engine = start()
    with zipfile.ZipFile(home / "pelvar/new.pk3", "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("Scripts/Hello.cfg", "echo from the archive\n")
    assert "couldn't exec" in engine.run("exec scripts/hello")
    assert "from the archive" in engine.run("fs_restart; exec scripts/hello")
    assert "pelvar\\new.pk3 (1 files)" in engine.run("path")


def test_failed_change_of_game_keeps_the_settings_of_both(start, home, tmp_path):
    (home / "pelvar/default.cfg").write_text("echo defaults\n")
    (home / "broken").mkdir()
    (home / "broken/vxconfig.cfg").write_text("// mine\n")
    engine = start(base=tmp_path / "nothing")
    engine.run("seta motto kept")

    engine.send("game_restart broken")
    engine.expect("ERROR: Invalid game folder")
    assert engine.variable("fs_game") == "pelvar"
    engine.quit()
    assert 'seta motto "kept"' in (home / "pelvar/vxconfig.cfg").read_text()
    assert (home / "broken/vxconfig.cfg").read_text() == "// mine\n"


def test_a_change_of_game_that_falls_back_keeps_the_command_line_over_the_saved_settings(start, home, tmp_path):
    for game in ("pelvar", "other"):
        (home / game).mkdir(exist_ok=True)
        (home / f"{game}/default.cfg").write_text("echo defaults\n")
    (home / "nodefaults").mkdir()
    # The fall-back goes to the last game that had defaults, which is not the one that the command line names.
    engine = start(base=tmp_path / "nothing", fs_game="other", com_maxfps=30, tag="typed;echo leaked")
    engine.run("game_restart pelvar")
    engine.run("seta com_maxfps 60; seta tag saved")

    engine.send("game_restart nodefaults")
    engine.expect("ERROR: Invalid game folder")
    engine.expect("execing vxconfig.cfg\n")  # Queued by the fall-back, it runs after the error.
    assert {name: engine.variable(name) for name in ("fs_game", "com_maxfps", "tag")} == \
        {"fs_game": "pelvar", "com_maxfps": "30", "tag": "typed;echo leaked"}
    assert not re.search(f"protected|read only|{whole_line('leaked')}", engine.output())
    saved = (home / "pelvar/vxconfig.cfg").read_text()
    assert 'seta com_maxfps "60"' in saved and 'seta tag "saved"' in saved
    engine.quit()


def test_a_home_that_differs_from_the_base_in_case_alone_keeps_the_settings(start, tmp_path):
    base, home = tmp_path / "base", tmp_path / "BASE"
    shutil.copytree(SAMPLE, base)
    engine = start(home=home, base=base)
    engine.run("seta motto kept")
    engine.quit()
    assert 'seta motto "kept"' in (home / "pelvar/vxconfig.cfg").read_text()

    engine = start(home=home, base=base)
    assert engine.variable("motto") == "kept"
    assert "couldn't exec vxconfig.cfg" not in engine.output()
    engine.quit()


@pytest.mark.parametrize("spelling", [
    "{root}/missing/../base",  # A folder that is not there yet.
    "{root}/there/../base",
    "../base",  # From the working directory, "there".
    pytest.param("{root}/a::b", marks=pytest.mark.posix),  # A name that only Windows refuses.
])
def test_a_home_spelled_with_dots_or_colons_keeps_the_settings_and_the_log_and_is_searched_once(
        start, build, tmp_path, monkeypatch, spelling):
    base = tmp_path / ("a::b" if "::" in spelling else "base")
    shutil.copytree(SAMPLE, base)
    (tmp_path / "there").mkdir()
    monkeypatch.chdir(tmp_path / "there")
    home = spelling.format(root=tmp_path)
    home = build.path(home) if home.startswith("/") else home
    for motto in ("kept", None):
        # The home is the base in other words, so the base's spelling alone is searched.
        engine = start(home=base, base=base, fs_homepath=home)
        searched = engine.run("path")
        assert re.findall(r"(?m)^.*\\pelvar$", searched) == [f"{build.path(base)}\\pelvar"]
        if motto:
            engine.run(f"seta motto {motto}")
        else:
            assert engine.variable("motto") == "kept"
        engine.quit()
        assert "refusing" not in engine.output()
        assert 'seta motto "kept"' in (base / "pelvar/vxconfig.cfg").read_text()
        assert "logfile opened on" in (base / "pelvar/zxconsole.log").read_text("latin-1")
