"""The sample's sounds and its music, synthesised."""

import math
import random
import struct

RATE = 22050


def wav(*channels):
    samples = [round(30000 * max(-1, min(1, level))) for frame in zip(*channels) for level in frame]
    data = struct.pack(f"<{len(samples)}h", *samples)
    count = len(channels)
    header = struct.pack("<4sI2H2I2H4sI", b"fmt ", 16, 1, count, RATE, RATE * 2 * count, 2 * count, 16, b"data", len(data))
    return b"RIFF" + struct.pack("<I", 4 + len(header) + len(data)) + b"WAVE" + header + data


def envelope(seconds, decay):
    """A quick rise and an exponential fall that ends in silence, so that nothing clicks."""
    count = int(seconds * RATE)
    return [min(i / 60, 1) * math.exp(-decay * i / RATE) * min((count - i) / 200, 1) for i in range(count)]


def tone(seconds, first_pitch, last_pitch=None, decay=12, brightness=0.25):
    levels, phase = envelope(seconds, decay), 0
    for i, level in enumerate(levels):
        phase += math.tau / RATE * first_pitch * ((last_pitch or first_pitch) / first_pitch) ** (i / len(levels))
        levels[i] = 0.7 * level * (math.sin(phase) + brightness * math.sin(3 * phase))
    return levels


def noise(seconds, cutoff, decay):
    generator, smoothed, share = random.Random(cutoff), 0, 1 - math.exp(-math.tau * cutoff / RATE)
    return [0.5 / math.sqrt(share) * level * (smoothed := smoothed + share * (generator.uniform(-1, 1) - smoothed))
            for level in envelope(seconds, decay)]


def mix(seconds, *parts):
    """Adds up (start, gain, samples). What runs past the end wraps to the start, so that the result loops."""
    total = [0.0] * int(seconds * RATE)
    for start, gain, samples in parts:
        for i, level in enumerate(samples, int(start * RATE)):
            total[i % len(total)] += gain * level
    return total


def music():
    beat, chords = 0.25, [(57, 60, 64), (53, 57, 60), (48, 55, 64), (55, 59, 62)]
    pitch = lambda note: 440 * 2 ** ((note - 69) / 12)
    notes = [(8 * bar + step, tone(0.6, pitch(chord[(0, 1, 2, 1)[step % 4]] + 12 * (step // 4)), decay=7, brightness=0.1))
             for bar, chord in enumerate(chords) for step in range(8)]
    bass = [(8 * bar * beat, 0.5, tone(2, pitch(chord[0] - 12), decay=1.2)) for bar, chord in enumerate(chords)]
    sides = [[(step * beat, 0.35 if step % 2 == side else 0.2, note) for step, note in notes] for side in (0, 1)]
    return wav(*(mix(32 * beat, *bass, *side) for side in sides))


def files():
    effects = {
        "feedback/hit": tone(0.12, 1320, decay=25),
        "menu/move": tone(0.06, 660, decay=40),
        "menu/select": mix(0.25, (0, 0.7, tone(0.1, 660)), (0.07, 0.7, tone(0.17, 990))),
        "weapon/fire": mix(0.3, (0, 0.8, tone(0.3, 1800, 160, brightness=0.5)), (0, 0.5, noise(0.1, 3000, 35))),
        "weapon/impact": mix(0.25, (0, 0.8, noise(0.25, 1500, 20)), (0, 0.6, tone(0.15, 160, 60, decay=20))),
        "player/jump": tone(0.16, 180, 320, decay=14),
        "player/land": mix(0.15, (0, 0.8, tone(0.15, 110, 55, decay=25)), (0, 0.5, noise(0.1, 500, 35))),
        "player/step": noise(0.09, 700, 45),
        "player/pain": tone(0.25, 330, 190, decay=9, brightness=0.6),
        "player/death": tone(0.8, 300, 50, decay=3.5, brightness=0.6),
        "player/splash": noise(0.6, 2200, 7),
        "item/pickup": mix(0.4, *((0.06 * i, 0.55, tone(0.25, pitch)) for i, pitch in enumerate((784, 988, 1319)))),
        "world/door": mix(0.7, (0, 0.6, noise(0.7, 250, 3)), (0, 0.4, tone(0.7, 70, 95, decay=2.5))),
        "world/teleport": tone(0.5, 200, 2400, decay=5),
        "world/hum": [0.2 * math.sin(math.tau * 110 * i / RATE) * (1 + 0.3 * math.sin(math.tau * 3 * i / RATE)) for i in range(RATE)],
    }
    for name, samples in effects.items():
        yield f"sound/{name}.wav", wav(samples)
    yield "music/yard.wav", music()
