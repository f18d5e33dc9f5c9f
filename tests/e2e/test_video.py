"""Capturing a demo as video, judged by ffmpeg."""

import json
import os
import subprocess

import pytest

from harness.engine import wait_until

CLIENT = {"dedicated": 0, "r_fullscreen": 0, "r_mode": -1, "r_customwidth": 162, "r_customheight": 120, "cl_aviFrameRate": 10}


@pytest.fixture
def client(start, build):
    """Has recorded the demo "walk"."""
    engine = start("map yard", environment={**os.environ, "WINEPATH": build.path(build.folder / "tests/e2e")}, **CLIENT)
    engine.expect("entered the game")
    wait_until(lambda: "state: 8\n" in engine.run("clientinfo"), "the game")
    engine.run("com_maxfps 20; record walk; +left; wait 200; -left; stoprecord; disconnect")
    return engine


def capture(client, commands):
    client.send(f"set nextdemo echo played; demo walk; {commands}")
    client.expect("played\n")
    client.run("")


def streams(path):
    report = subprocess.check_output(["ffprobe", "-v", "error", "-count_frames", "-show_streams", "-of", "json", path])
    return json.loads(report)["streams"]


def decode(path, *options):
    return subprocess.check_output(["ffmpeg", "-v", "error", "-i", path, *options, "-"])


def test_files_hold_the_frames_and_as_much_sound(client):
    for name, codec in (("jpeg", "mjpeg"), ("raw", "rawvideo")):
        capture(client, f"cl_aviMotionJpeg {int(name == 'jpeg')}; video {name}; wait 4; screenshot {name}")
        path = client.game_dir / f"videos/{name}.avi"
        video, audio = streams(path)
        frames = int(video["nb_frames"])
        assert (video["codec_name"], video["width"], video["r_frame_rate"]) == (codec, 162, "10/1")
        assert int(video["nb_read_frames"]) == frames > 4
        assert (audio["sample_rate"], audio["channels"]) == ("22050", 2)
        sound = decode(path, "-f", "s16le")
        assert any(sound) and abs(len(sound) / 4 / 2205 - frames) <= 3

    as_pixels = ["-f", "rawvideo", "-pix_fmt", "rgb24"]
    assert decode(client.game_dir / "screenshots/raw.tga", *as_pixels) in decode(path, *as_pixels)


def test_a_low_frame_rate_keeps_all_of_the_sound(client):
    """Half a second of sound fills the audio buffer."""
    capture(client, "cl_aviFrameRate 2; video slow")
    path = client.game_dir / "videos/slow.avi"
    video, _ = streams(path)
    frames = int(video["nb_frames"])
    sound = decode(path, "-f", "s16le")
    assert frames >= 4 and abs(len(sound) / 4 / 22050 * 2 - frames) <= 1.5


def test_the_encoder_gets_its_arguments_without_a_shell(client, build, tmp_path):
    title = "$(x)%PATH%^`y`"
    capture(client, f'set cl_aviPipeFormat "{client.variable("cl_aviPipeFormat")} -metadata title={title}"; video-pipe piped')
    encoded = client.game_dir / "videos/piped.mp4"
    if build.is_windows:
        *options, target = (client.game_dir / "videos/piped.mp4-log.txt").read_text().splitlines()
        assert target == build.path(encoded)
        with encoded.open("rb") as stored:
            subprocess.run(["ffmpeg", "-v", "error", *options, encoded := tmp_path / "encoded.mp4"], stdin=stored, check=True)
    assert [stream["codec_name"] for stream in streams(encoded)] == ["h264", "aac"]
    assert title.encode() in encoded.read_bytes()

    client.send("set cl_aviPipeFormat -c:v none; demo walk; video-pipe broken")
    client.expect("ERROR: Failed to write avi file")
    client.quit()


@pytest.mark.posix
def test_a_full_disk_ends_the_capture_but_not_the_program(client):
    (client.game_dir / "videos").mkdir()
    (client.game_dir / "videos/full.avi").symlink_to("/dev/full")
    client.send("demo walk; video full")
    client.expect("ERROR: Failed to write avi file")
    client.quit()
