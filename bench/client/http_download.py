"""Times a map download of 100 MB over loopback beside the curl program's, and counts the frames meanwhile.

    PYTHONPATH=tests/e2e /usr/bin/python3 bench/client/http_download.py build/linux [RESULT.json]

With a second argument it also writes the medians there, in seconds, for scripts/bench's table.
"""

import io
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

from harness.client import CLIENT
from harness.engine import Build, Engine
from peer.web import Web

SIZE = 100_000_000
ROUNDS = 7


def large_archive():
    contents = io.BytesIO()
    with zipfile.ZipFile(contents, "w") as archive:
        archive.writestr("noise.dat", os.urandom(SIZE))
    return contents.getvalue()


def time_curl(url, folder):
    answer = subprocess.run(["curl", "-sf", "-w", "%{time_total}", "-o", folder / "large.zip", url], check=True,
                            capture_output=True).stdout
    (folder / "large.zip").unlink()
    return float(answer)


def time_engine(client):
    """The seconds until the archive has its name, the frames in that time and the longest of them in ms."""
    target = client.game_dir / "large.pk3"
    start = time.monotonic()
    client.send("com_speeds 1; download large")
    while not target.exists():
        time.sleep(0.001)
    seconds = time.monotonic() - start
    lengths = [int(msec) for msec in re.findall(r"frame:\d+ all: *(\d+)", client.expect("(?s)URL: (.*) downloaded\n")[1])]
    client.run("com_speeds 0")
    target.unlink()
    return seconds, len(lengths), max(lengths, default=0)


def main():
    os.environ["no_proxy"] = "127.0.0.1"
    with tempfile.TemporaryDirectory() as home, Web() as web, \
            Engine(Build(Path(sys.argv[1])), home, **{**CLIENT, "com_maxfps": 125}) as client:
        web.offer("/large", large_archive())
        client.run(f'dl_source "{web.url}"')
        rounds = [(time_curl(f"{web.url}/large", Path(home)), *time_engine(client)) for _ in range(ROUNDS)]
    curl, engine, frames, longest = map(statistics.median, zip(*rounds))
    print(f"curl {curl * 1000:.0f} ms, engine {engine * 1000:.0f} ms ({engine / curl:.2f} times) in {frames} frames, "
          f"the longest {longest} ms")
    if len(sys.argv) > 2:
        result = {"bytes": SIZE, "rounds": ROUNDS, "curl_seconds": curl, "engine_seconds": engine, "frames": frames,
                  "longest_frame_msec": longest}
        Path(sys.argv[2]).write_text(json.dumps(result, indent=1) + "\n")


main()
