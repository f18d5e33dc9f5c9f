"""same_images.py BUILD OTHER_BUILD PATH...: whether each file below BUILD is, byte for byte, the one below OTHER_BUILD."""

import sys
from pathlib import Path

build, other_build, *paths = map(Path, sys.argv[1:])
for path in paths:
    if not (other_build / path).exists():
        sys.exit(f"{other_build / path} is missing: build that preset first, as scripts/test does")
differing = [str(path) for path in paths if (build / path).read_bytes() != (other_build / path).read_bytes()]
if differing:
    sys.exit(f"{other_build} has other images than {build}: {', '.join(differing)}")
print(f"{len(paths)} images are the same in {build} and {other_build}")
