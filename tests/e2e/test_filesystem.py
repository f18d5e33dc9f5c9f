"""The filesystem under a whole engine."""

import zipfile

import pytest


def test_archive_added_while_running_is_found_after_a_restart(start, home):
    engine = start()
    with zipfile.ZipFile(home / "pelvar/new.pk3", "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("Scripts/Hello.cfg", "echo from the archive\n")
    assert "couldn't exec" in engine.run("exec scripts/hello")
    assert "from the archive" in engine.run("fs_restart; exec scripts/hello")
    assert "pelvar\\new.pk3 (1 files)" in engine.run("path")


@pytest.mark.posix  # The restart turns off the log, through which the Windows executable is read.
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
