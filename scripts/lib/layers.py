"""Checks the engine's include graph against its layers, what the sample's modules include, and where system headers
and `_WIN32` may appear.

Usage: layers.py ROOT. Prints each breach as `file:line: why` and exits 1 when there is any.
"""

import pathlib
import re
import sys

# From the top: a folder includes only folders on lower rows, and none beside it on its own row.
LAYERS = [
    ["app"],
    ["client", "server"],
    ["renderer", "sound", "botlib"],
    ["network", "vm", "collision"],
    ["filesystem"],
    ["core"],
    ["platform"],
    ["api"],
    ["base"],
]
RANK = {folder: row for row, folders in enumerate(LAYERS) for folder in folders}

# The platform's implementations print and allocate through core; its headers need nothing above it.
def may_include_upward(relative: str, target: str) -> bool:
    return target == "core" and relative.startswith("platform/") and relative.endswith(".cpp")


# Only these see the operating system.
SYSTEM_FOLDERS = ("platform/win32/", "platform/posix/", "sound/win32/")

# Headers with `.h` that are not the system's: the four linked libraries and the compiler's own.
NOT_SYSTEM = re.compile(r"(zlib|pcre|jpeglib|jerror|cpuid)\.h$|^(curl|sanitizer)/")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def breaches(source: pathlib.Path):
    for path in sorted(source.rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        relative = path.relative_to(source).as_posix()
        folder = relative.split("/")[0]
        sees_system = relative.startswith(SYSTEM_FOLDERS)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            where = f"src/{relative}:{number}"
            if "_WIN32" in line and not sees_system:
                yield f"{where}: _WIN32 outside the system's folders"
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, header = match.groups()
            if quote == "<":
                if header.endswith(".h") and not NOT_SYSTEM.search(header) and not sees_system:
                    yield f"{where}: system header <{header}> outside the system's folders"
                continue
            target = header.split("/")[0]
            if target == folder or target not in RANK or folder not in RANK:
                continue
            if RANK[target] <= RANK[folder] and not may_include_upward(relative, target):
                yield f"{where}: {folder}/ may not include {header}"


def module_breaches(root: pathlib.Path):
    """The sample's modules run inside the engine, and see of it only what crosses the boundary."""
    for path in sorted((root / "sample/modules").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) == '"' and match.group(2).split("/")[0] in set(RANK) - {"api", "base"}:
                yield f"{path.relative_to(root).as_posix()}:{number}: a module may not include {match.group(2)}"


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    found = [*breaches(root / "src"), *module_breaches(root)]
    for breach in found:
        print(breach)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
