"""tidy.py BUILD CACHE FILE...: runs clang-tidy over the files that have changed since they last passed it."""

import hashlib
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

build, cache, *files = map(Path, sys.argv[1:])
commands = {Path(entry["file"]): entry for entry in json.loads((build / "compile_commands.json").read_text())}
checker = subprocess.check_output(["clang-tidy", "--version"]) + Path(".clang-tidy").read_bytes()


def fingerprint(entry):
    """Of all that the verdict depends on, wherever the checkout lies."""
    words = shlex.split(entry["command"])
    source = subprocess.run([*words[:words.index("-o")], "-E", "-P", entry["file"]], cwd=entry["directory"], capture_output=True)
    return hashlib.sha256(checker + source.stdout.replace(bytes(Path.cwd()), b"")).hexdigest()


def passes(file):
    stamp = cache / fingerprint(commands[file.resolve()])
    if stamp.exists():
        return True
    result = subprocess.run(["clang-tidy", "--quiet", "-p", build, file], capture_output=True, text=True)
    if result.returncode == 0:
        stamp.touch()
    else:
        print(result.stdout or result.stderr, flush=True)
    return result.returncode == 0


cache.mkdir(parents=True, exist_ok=True)
with ThreadPoolExecutor(int(os.environ.get("JOBS", os.cpu_count()))) as pool:
    sys.exit(0 if all(list(pool.map(passes, files))) else 1)
