"""What the Windows executable plays, as the sound server hears it."""

import array
import math
import os
import subprocess

import pytest

from harness.engine import wait_until

NEEDS_WHOLE_DESKTOP = True
RATE = 8000
CLIENT = {"dedicated": 0, "r_fullscreen": 0, "r_mode": 3, "s_muteWhenUnfocused": 0, "s_musicvolume": 1}


@pytest.fixture
def hears(home):
    """Writes three tones, and gives a function that waits until one of their pitches is all that is played."""
    for pitch in (440, 700, 1100):
        subprocess.run(f"sox -r 22050 -n -b 16 {home}/pelvar/{pitch}.wav synth 60 sine {pitch} gain -6".split(), check=True)

    def wait_for(pitch):
        with subprocess.Popen(f"parec -d out.monitor --format=s16le --channels=1 --rate={RATE} --latency-msec=50".split(),
                              stdout=subprocess.PIPE) as recorder:
            try:
                wait_until(lambda: share_of(pitch, array.array("h", recorder.stdout.read(RATE // 5))) > 0.9, f"{pitch} Hz")
            finally:
                recorder.kill()

    return wait_for


def share_of(pitch, samples):
    """How much of the samples' energy lies at the pitch."""
    energy = sum(sample * sample for sample in samples)
    parts = (sum(sample * wave(math.tau * pitch * i / RATE) for i, sample in enumerate(samples)) for wave in (math.sin, math.cos))
    return sum(part * part for part in parts) * 2 / len(samples) / energy if energy > 1000 * len(samples) else 0


@pytest.mark.parametrize("driver, name", [("dsound", "DirectSound"), ("wasapi", "WASAPI")])
def test_sounds_and_music_have_their_pitch_across_a_restart(start, hears, driver, name):
    engine = start(s_driver=driver, **CLIENT)
    assert f"Using {name} subsystem" in engine.run("s_info")
    engine.run("play 440")
    hears(440)
    engine.run("s_stop; music 700")
    hears(700)
    assert "44100 speed" in engine.run("s_khz 44; snd_restart; wait 2")
    engine.run("play 1100")
    hears(1100)
    engine.quit()


def test_the_game_runs_in_silence_without_a_device(start):
    engine = start(s_driver="wasapi", environment={**os.environ, "WINEDLLOVERRIDES": "winepulse.drv,winealsa.drv,mscoree,mshtml="}, **CLIENT)
    assert "Sound initialization failed." in engine.output()
    engine.send("play sound/feedback/hit; music music/yard; map yard")
    engine.expect("entered the game")
    engine.quit()
