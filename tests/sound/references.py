"""Writes WAV files made by sox with what ffmpeg decodes from them, and ADPCM made by Python: references.py FOLDER"""

import audioop
import struct
import subprocess
import sys
from pathlib import Path

folder = Path(sys.argv[1])
folder.mkdir(exist_ok=True)


def make(name, bits, channels):
    wav, raw = folder / f"{name}.wav", folder / f"{name}.raw"
    subprocess.run(f"sox -R -r 22050 -c {channels} -n -b {bits} {wav} synth 5001s sine 200-3000 square 330 gain -3".split(), check=True)
    subprocess.run(f"ffmpeg -v error -y -i {wav} -f s16le {raw}".split(), check=True)
    return raw.read_bytes()


for bits in (8, 16, 24):
    for channels in (1, 2, 3):
        make(f"{bits}x{channels}", bits, channels)

samples = make("speech", 16, 1)[:10000]
(folder / "speech.adpcm").write_bytes(audioop.lin2adpcm(samples, 2, (struct.unpack_from("<h", samples)[0], 0))[0])
