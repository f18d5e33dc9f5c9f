"""The text console window."""

from harness.engine import wait_until, whole_line
from harness.history import stored_history

OUTPUT, INPUT, CLEAR_BUTTON, ARROW_UP = 100, 101, 3, 0x26
REFUSAL = r"Console line not run: it is longer than 510 characters\.\n"


def shows(window, control, text):
    wait_until(lambda: text in window.control_text(control), lambda: f"{text!r} in {window.control_text(control)!r}")


def test_typing_completion_and_history(start):
    engine = start()
    engine.send("/echo ^1red")
    shows(engine.window, OUTPUT, "]/echo red\r\nred")
    engine.window.type("writeco\t")
    shows(engine.window, INPUT, "\\writeconfig ")
    engine.window.type("x\r")
    engine.quit()

    window = start().window
    for line in ("quit", "\\writeconfig x", "/echo ^1red"):
        window.ask(f"key {ARROW_UP}")
        assert window.control_text(INPUT) == line


def test_every_line_runs_whole_or_not_at_all(start):
    engine = start()
    engine.window.type("echo " + "A" * 395 + "\recho " + "B" * 150 + "; echo TAIL-RAN\r")
    engine.expect(whole_line("A" * 395))
    engine.expect(whole_line("B" * 150) + "TAIL-RAN\n")

    # The field takes 511 characters, one more than a console line runs.
    engine.send("echo " + "C" * 507)
    engine.send("echo " + "D" * 506)
    engine.send("echo " + "E" * 505)
    engine.expect(REFUSAL + REFUSAL + r"(?:.*\n)*?" + whole_line("E" * 505))
    assert "CCC" not in engine.output() and "DDD" not in engine.output()
    assert engine.window.control_text(INPUT) == ""

    # More than the console hands over at once: the keys after the line that must wait are held with it.
    lines = [f"echo {n}" + "F" * 504 for n in range(8)] + ["echo X1", "echo X2"]
    engine.window.type("".join(line + "\r" for line in lines), at_once=True)
    for line in lines:
        engine.expect(whole_line(line.removeprefix("echo ")))
    assert engine.window.control_text(INPUT) == ""


def test_output_keeps_the_newest_text_and_can_be_cleared(start, home):
    (home / "pelvar/flood.cfg").write_text(f"echo {'x' * 100}\n" * 500)
    engine = start()
    engine.run("echo oldest; exec flood; exec flood; echo newest")
    shows(engine.window, OUTPUT, "newest")
    text = engine.window.control_text(OUTPUT)
    assert "oldest" not in text and 20000 < len(text) < 65536

    engine.window.ask(f"click {CLEAR_BUTTON}")
    assert engine.window.control_text(OUTPUT) == ""


def test_history_file_keeps_no_secret_but_browsing_does(start, home):
    engine = start()
    lines = ["echo kept", "rconPassword hush", "echo a; set sv_privatePassword hush", "/net_socksPassword hush",
             "seta rconpassword2 hush", "echo also kept"]
    for line in lines:
        engine.send(line)
    engine.expect("also kept\n")
    # The file is written at the end of the frame that ran the line.
    stored = home / "pelvar/vxhistory"
    history = wait_until(lambda: stored.exists() and "echo also kept" in (text := stored.read_text()) and text,
                         "the last line in the history file")
    assert "echo kept" in history and "echo also kept" in history and "hush" not in history, history
    assert "Couldn't read vxhistory." not in engine.output()  # There was none yet.

    for line in reversed(lines):
        engine.window.ask(f"key {ARROW_UP}")
        assert engine.window.control_text(INPUT) == line


def test_the_history_is_written_into_its_game_folder_before_the_folder_changes(start, home):
    engine = start()
    engine.send("echo A")
    engine.expect(whole_line("A"))
    # The change runs in the frame that took its line, before that frame's end could write the file.
    engine.send("game_restart other")
    engine.expect("execing default.cfg")
    engine.send("echo B")
    engine.expect(whole_line("B"))
    engine.quit()
    assert stored_history(home / "pelvar/vxhistory") == ["game_restart other", "echo A"]
    assert stored_history(home / "other/vxhistory") == ["quit", "echo B"]
